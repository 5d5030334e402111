// The ready-made tweens: each captures its start when it first runs and writes the
// eased value every step.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRecord.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

using TweenInternal::Record;

namespace {

using Startup = std::function<void(Record&)>;
using Apply = std::function<void(Record&, float)>;

// Shared builder for the tweens in this file. It stores the two callbacks without running either,
// so creating a tween neither reads nor moves its target. Callers fill in the end value and other
// parameters through the returned handle straight afterwards, which is in time because the first
// step comes on a later frame. `owner` is the game object the target belongs to, or null for the
// generic value tweens.
TweenHandle make(float duration, const void* target, const GameObject* owner, Startup startup,
                 Apply apply) {
    TweenHandle h = TweenInternal::CreateRecord(false);
    Record& r = *TweenInternal::Resolve(h);
    // A negative duration is stored as 0.
    r.duration = std::max(0.0f, duration);
    r.target = target;
    r.owner = owner;
    r.startup = std::move(startup);
    r.apply = std::move(apply);
    return h;
}

// The end points come out exact, not merely close.
float lerp(float a, float b, float t) {
    // At t = 1 the formula can miss b through rounding: from 1e8 to 1 the float difference rounds
    // to -1e8 and the sum gives 0, not 1. t is not clamped, so an ease that overshoots 1 carries
    // the value past b.
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}
Vector3 lerp(Vector3 a, Vector3 b, float t) {
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}
Vector2 lerp(Vector2 a, Vector2 b, float t) {
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}
// Both ends skip the interpolation, so the captured start and the requested end are written
// unchanged.
Quaternion slerp(Quaternion a, Quaternion b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return Quaternion::Slerp(a, b, t);
}

// Records hold their values as Vector3, so 2D values are kept with z = 0 and the z is dropped
// again on the way out.
Vector3 v2to3(Vector2 v) {
    return {v.x, v.y, 0};
}
Vector2 v3to2(Vector3 v) {
    return {v.x, v.y};
}

// Returns a reference into `v`, so callers can read the component or assign to it. 0 is x, 1 is y
// and anything else is z.
float& axis(Vector3& v, int a) {
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// Decaying swings: `vibrato` half-swings, the backward ones scaled by `elasticity`.
Vector3 punchOffset(Vector3 punch, float t, int vibrato, float elasticity) {
    // Outside the open interval the offset is exactly zero, which puts the target back on its
    // captured start.
    if (t <= 0.0f || t >= 1.0f) return {};
    // A vibrato below 1 counts as one forward swing. With vibrato 10, t = 0.05 gives a sine of 1
    // and an offset of 0.95 of the punch; t = 0.15 gives -1, so with elasticity 0.5 the offset is
    // -0.425 of it.
    float swing = std::sin(t * PI * static_cast<float>(std::max(1, vibrato)));
    if (swing < 0) swing *= elasticity;
    return punch * (swing * (1.0f - t));
}

// Straight runs through the precomputed waypoints; the last one is the start itself.
Vector3 shakeOffset(const std::vector<Vector3>& points, float t) {
    if (t <= 0.0f || t >= 1.0f || points.empty()) return {};
    size_t n = points.size();
    // Each waypoint ends one leg of equal length in t. With 4 points and t = 0.6, u is 2.4, so the
    // offset lies 40% of the way from points[1] to points[2]. The min keeps the index in range
    // should u round up to n just below t = 1.
    float u = t * static_cast<float>(n);
    size_t i = std::min(static_cast<size_t>(u), n - 1);
    float f = u - static_cast<float>(i);
    // The first leg has no waypoint before it and leaves from zero offset.
    Vector3 a = i == 0 ? Vector3{} : points[i - 1];
    return Vector3::Lerp(a, points[i], f);
}

// Vibrato is waypoints per second here: 10 over 0.5 s gives 5. The floor of 2 leaves room for one
// real waypoint besides the closing zero, and keeps fade from dividing by n - 1 = 0.
int shakeCount(float duration, int vibrato) {
    return std::max(2, static_cast<int>(static_cast<float>(std::max(1, vibrato)) * duration));
}

// Linear decay over the waypoints: with n = 5 the first four get 1, 0.75, 0.5 and 0.25. Without
// fadeOut they all keep full strength and only the last leg leads back to rest.
float fade(int i, int n, bool fadeOut) {
    return fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
}

// Each waypoint heads roughly opposite to the last, turned by up to `randomness` degrees.
void shakePoints3(std::vector<Vector3>& out, float duration, Vector3 strength, int vibrato,
                  float randomness, bool fadeOut) {
    // The random draws happen when the tween is created, not when it starts, so a looping shake
    // repeats the same path.
    int n = shakeCount(duration, vibrato);
    out.clear();
    out.reserve(static_cast<size_t>(n));
    // With 0 each waypoint direction is the exact reverse of the one before.
    float r = std::clamp(randomness, 0.0f, 180.0f);
    Vector3 dir = Quaternion::Euler(Random::Range(-90.0f, 90.0f), Random::Range(0.0f, 360.0f), 0) *
                  Vector3::Forward();
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0)
            dir = Quaternion::AngleAxis(Random::Range(-r, r), Vector3::Up()) *
                  (Quaternion::AngleAxis(Random::Range(-r, r), Vector3::Right()) * -dir);
        // Strength and fade go into the stored point only. `dir` keeps its length, so the next
        // reversal starts from an unscaled direction.
        out.push_back(Vector3::Scale(dir, strength) * fade(i, n, fadeOut));
    }
    // Without this point the last leg would end on an offset and the target would jump back at t =
    // 1.
    out.push_back({});
}

void shakePoints2(std::vector<Vector3>& out, float duration, Vector2 strength, int vibrato,
                  float randomness, bool fadeOut) {
    int n = shakeCount(duration, vibrato);
    out.clear();
    out.reserve(static_cast<size_t>(n));
    float r = std::clamp(randomness, 0.0f, 180.0f);
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < n - 1; ++i) {
        // Half a turn plus the random spread, in degrees. With r = 90, a waypoint at angle 0 is
        // followed by one between 90 and 270.
        if (i > 0) angle += 180.0f + Random::Range(-r, r);
        float a = angle * DEG2RAD;
        Vector3 dir{std::cos(a) * strength.x, std::sin(a) * strength.y, 0};
        out.push_back(dir * fade(i, n, fadeOut));
    }
    out.push_back({});
}

// Start and end sit in the x fields of from and to whichever axis is moved; `a` picks the
// component only when the position is read or written.
TweenHandle moveAxis(Transform& t, int a, float to, float d, bool local) {
    Transform* tr = &t;
    TweenHandle h = make(
        d, tr, &t.GetGameObject(),
        [tr, a, local](Record& r) {
            Vector3 p = local ? tr->LocalPosition() : tr->Position();
            r.from.x = axis(p, a);
        },
        [tr, a, local](Record& r, float e) {
            // The position is read anew each step and just one component replaced, so tweens on
            // the other axes, or code moving them, can run at the same time.
            Vector3 p = local ? tr->LocalPosition() : tr->Position();
            axis(p, a) = lerp(r.from.x, r.to.x, e);
            if (local)
                tr->SetLocalPosition(p);
            else
                tr->SetPosition(p);
        });
    TweenInternal::Resolve(h)->to.x = to;
    return h;
}

// Meant for a handle fresh from make: the record is dereferenced without a check.
TweenHandle withTo(TweenHandle h, Vector3 to) {
    TweenInternal::Resolve(h)->to = to;
    return h;
}

}  // namespace

namespace Tweens {

// Writes the whole position each step, so it overrides a single-axis move running on the same
// transform if it is stepped later. The callbacks hold a raw pointer, so the tween has to be
// killed before the transform is freed; Tweens::OnObjectFreed is there for that.
TweenHandle Move(Transform& t, Vector3 to, float d) {
    Transform* tr = &t;
    return withTo(make(
                      d, tr, &t.GetGameObject(), [tr](Record& r) { r.from = tr->Position(); },
                      [tr](Record& r, float e) { tr->SetPosition(lerp(r.from, r.to, e)); }),
                  to);
}
TweenHandle MoveX(Transform& t, float to, float d) {
    return moveAxis(t, 0, to, d, false);
}
TweenHandle MoveY(Transform& t, float to, float d) {
    return moveAxis(t, 1, to, d, false);
}
TweenHandle MoveZ(Transform& t, float to, float d) {
    return moveAxis(t, 2, to, d, false);
}

TweenHandle LocalMove(Transform& t, Vector3 to, float d) {
    Transform* tr = &t;
    return withTo(make(
                      d, tr, &t.GetGameObject(), [tr](Record& r) { r.from = tr->LocalPosition(); },
                      [tr](Record& r, float e) { tr->SetLocalPosition(lerp(r.from, r.to, e)); }),
                  to);
}
TweenHandle LocalMoveX(Transform& t, float to, float d) {
    return moveAxis(t, 0, to, d, true);
}
TweenHandle LocalMoveY(Transform& t, float to, float d) {
    return moveAxis(t, 1, to, d, true);
}
TweenHandle LocalMoveZ(Transform& t, float to, float d) {
    return moveAxis(t, 2, to, d, true);
}

// The angles become an orientation at once, so whole turns are lost: a target of 360 degrees about
// one axis equals 0. From no rotation, 270 degrees about y turns 90 degrees the other way.
TweenHandle Rotate(Transform& t, Vector3 eulerTo, float d) {
    return RotateQuaternion(t, Quaternion::Euler(eulerTo), d);
}

// Rotation tweens keep their ends in qFrom and qTo, leaving from and to unused.
TweenHandle LocalRotate(Transform& t, Vector3 eulerTo, float d) {
    Transform* tr = &t;
    TweenHandle h = make(
        d, tr, &t.GetGameObject(), [tr](Record& r) { r.qFrom = tr->LocalRotation(); },
        [tr](Record& r, float e) { tr->SetLocalRotation(slerp(r.qFrom, r.qTo, e)); });
    TweenInternal::Resolve(h)->qTo = Quaternion::Euler(eulerTo);
    return h;
}

TweenHandle RotateQuaternion(Transform& t, Quaternion to, float d) {
    Transform* tr = &t;
    TweenHandle h = make(
        d, tr, &t.GetGameObject(), [tr](Record& r) { r.qFrom = tr->Rotation(); },
        [tr](Record& r, float e) { tr->SetRotation(slerp(r.qFrom, r.qTo, e)); });
    // slerp returns the end value as it is at t = 1, so an input that is not of unit length would
    // otherwise be written to the transform.
    TweenInternal::Resolve(h)->qTo = to.Normalized();
    return h;
}

TweenHandle Scale(Transform& t, Vector3 to, float d) {
    Transform* tr = &t;
    return withTo(make(
                      d, tr, &t.GetGameObject(), [tr](Record& r) { r.from = tr->LocalScale(); },
                      [tr](Record& r, float e) { tr->SetLocalScale(lerp(r.from, r.to, e)); }),
                  to);
}
TweenHandle Scale(Transform& t, float to, float d) {
    return Scale(t, Vector3{to, to, to}, d);
}

namespace {
// Here `to` holds the size of the punch, not an end value, `count` the vibrato and `param0` the
// elasticity. Progress is linear because punchOffset already shapes the swing and its decay;
// another ease would distort their timing. Elasticity 0 removes the backward swings, 1 leaves them
// at full size.
TweenHandle punch(Transform& t, Vector3 amount, float d, int vibrato, float elasticity,
                  Startup startup, Apply apply) {
    TweenHandle h = make(d, &t, &t.GetGameObject(), std::move(startup), std::move(apply));
    Record& r = *TweenInternal::Resolve(h);
    r.to = amount;
    r.count = vibrato;
    r.param0 = std::clamp(elasticity, 0.0f, 1.0f);
    r.ease = Ease::Linear;
    return h;
}
}  // namespace

// Each step writes the captured start plus an offset, so any other change to the local position
// during the punch is overwritten.
TweenHandle PunchPosition(Transform& t, Vector3 amount, float d, int vibrato, float elasticity) {
    Transform* tr = &t;
    return punch(
        t, amount, d, vibrato, elasticity, [tr](Record& r) { r.from = tr->LocalPosition(); },
        [tr](Record& r, float e) {
            tr->SetLocalPosition(r.from + punchOffset(r.to, e, r.count, r.param0));
        });
}

TweenHandle PunchScale(Transform& t, Vector3 amount, float d, int vibrato, float elasticity) {
    Transform* tr = &t;
    return punch(
        t, amount, d, vibrato, elasticity, [tr](Record& r) { r.from = tr->LocalScale(); },
        [tr](Record& r, float e) {
            // The punch is added, not multiplied: a scale of 1 with a punch of 0.2 reaches 1.19 at
            // t = 0.05 with the default vibrato.
            tr->SetLocalScale(r.from + punchOffset(r.to, e, r.count, r.param0));
        });
}

TweenHandle PunchRotation(Transform& t, Vector3 amount, float d, int vibrato, float elasticity) {
    Transform* tr = &t;
    return punch(
        t, amount, d, vibrato, elasticity, [tr](Record& r) { r.qFrom = tr->LocalRotation(); },
        [tr](Record& r, float e) {
            Vector3 o = punchOffset(r.to, e, r.count, r.param0);
            // The end writes the captured rotation itself, since a product with a zero rotation
            // could differ from it by rounding.
            tr->SetLocalRotation(e >= 1.0f ? r.qFrom : r.qFrom * Quaternion::Euler(o));
        });
}

TweenHandle ShakePosition(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    Transform* tr = &t;
    TweenHandle h = make(
        d, tr, &t.GetGameObject(), [tr](Record& r) { r.from = tr->LocalPosition(); },
        [tr](Record& r, float e) { tr->SetLocalPosition(r.from + shakeOffset(r.points, e)); });
    Record& r = *TweenInternal::Resolve(h);
    r.ease = Ease::Linear;
    // The waypoint count comes from the duration given here and is fixed from then on.
    shakePoints3(r.points, d, strength, vibrato, randomness, fadeOut);
    return h;
}

TweenHandle ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    return ShakePosition(t, d, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

TweenHandle ShakeRotation(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    Transform* tr = &t;
    TweenHandle h = make(
        d, tr, &t.GetGameObject(), [tr](Record& r) { r.qFrom = tr->LocalRotation(); },
        [tr](Record& r, float e) {
            // The offset is read as Euler angles, so strength is in degrees per axis.
            Vector3 o = shakeOffset(r.points, e);
            tr->SetLocalRotation(e >= 1.0f ? r.qFrom : r.qFrom * Quaternion::Euler(o));
        });
    Record& r = *TweenInternal::Resolve(h);
    r.ease = Ease::Linear;
    shakePoints3(r.points, d, strength, vibrato, randomness, fadeOut);
    return h;
}

namespace {
// Bit 1 of the mask selects x and bit 2 selects y, so 3 moves both.
TweenHandle anchor(RectTransform& rt, int axisMask, Vector2 to, float d) {
    RectTransform* p = &rt;
    TweenHandle h = make(
        d, p, &rt.GetGameObject(), [p](Record& r) { r.from = v2to3(p->AnchoredPosition()); },
        [p, axisMask](Record& r, float e) {
            // An axis outside the mask is written back with its present value, which lets separate
            // x and y tweens share one rect.
            Vector2 now = p->AnchoredPosition();
            Vector2 v = lerp(v3to2(r.from), v3to2(r.to), e);
            if (axisMask & 1) now.x = v.x;
            if (axisMask & 2) now.y = v.y;
            p->SetAnchoredPosition(now);
        });
    TweenInternal::Resolve(h)->to = v2to3(to);
    return h;
}
}  // namespace

TweenHandle AnchorPos(RectTransform& rt, Vector2 to, float d) {
    return anchor(rt, 3, to, d);
}
TweenHandle AnchorPosX(RectTransform& rt, float to, float d) {
    // The 0 for y is a filler that is never written, because the mask leaves y out.
    return anchor(rt, 1, {to, 0}, d);
}
TweenHandle AnchorPosY(RectTransform& rt, float to, float d) {
    return anchor(rt, 2, {0, to}, d);
}

// A straight run from start to end with the hops added to y. Both follow the eased progress, so an
// ease changes the rhythm of the hops too.
TweenHandle JumpAnchorPos(RectTransform& rt, Vector2 end, float jumpPower, int numJumps, float d) {
    RectTransform* p = &rt;
    TweenHandle h = make(
        d, p, &rt.GetGameObject(), [p](Record& r) { r.from = v2to3(p->AnchoredPosition()); },
        [p](Record& r, float e) {
            Vector2 v = lerp(v3to2(r.from), v3to2(r.to), e);
            // An ease that overshoots past 1 gets no extra hop beyond the end point.
            if (e > 0.0f && e < 1.0f) {
                // Each hop rises fast and falls fast: one parabola per jump.
                float u = e * static_cast<float>(r.count);
                float phase = u - std::floor(u);
                // The factor 4 makes the parabola peak at 1, so jumpPower is the height above the
                // straight line. With 2 jumps, e = 0.25 gives phase 0.5 and full height, and e =
                // 0.5 gives phase 0, back on the line.
                v.y += r.param0 * 4.0f * phase * (1.0f - phase);
            }
            p->SetAnchoredPosition(v);
        });
    Record& r = *TweenInternal::Resolve(h);
    r.to = v2to3(end);
    r.param0 = jumpPower;
    r.count = std::max(1, numJumps);
    return h;
}

TweenHandle PunchAnchorPos(RectTransform& rt, Vector2 amount, float d, int vibrato,
                           float elasticity) {
    RectTransform* p = &rt;
    TweenHandle h = make(
        d, p, &rt.GetGameObject(), [p](Record& r) { r.from = v2to3(p->AnchoredPosition()); },
        [p](Record& r, float e) {
            Vector3 o = punchOffset(r.to, e, r.count, r.param0);
            p->SetAnchoredPosition(v3to2(r.from + o));
        });
    // The fields have the same roles as in punch above, with z staying 0.
    Record& r = *TweenInternal::Resolve(h);
    r.to = v2to3(amount);
    r.count = vibrato;
    r.param0 = std::clamp(elasticity, 0.0f, 1.0f);
    r.ease = Ease::Linear;
    return h;
}

TweenHandle ShakeAnchorPos(RectTransform& rt, float d, Vector2 strength, int vibrato,
                           float randomness, bool fadeOut) {
    RectTransform* p = &rt;
    TweenHandle h = make(
        d, p, &rt.GetGameObject(), [p](Record& r) { r.from = v2to3(p->AnchoredPosition()); },
        [p](Record& r, float e) {
            p->SetAnchoredPosition(v3to2(r.from + shakeOffset(r.points, e)));
        });
    Record& r = *TweenInternal::Resolve(h);
    r.ease = Ease::Linear;
    shakePoints2(r.points, d, strength, vibrato, randomness, fadeOut);
    return h;
}

// Both components are written each step, so a size change made elsewhere during the tween is lost.
TweenHandle SizeDelta(RectTransform& rt, Vector2 to, float d) {
    RectTransform* p = &rt;
    return withTo(
        make(
            d, p, &rt.GetGameObject(), [p](Record& r) { r.from = v2to3(p->SizeDelta()); },
            [p](Record& r, float e) { p->SetSizeDelta(lerp(v3to2(r.from), v3to2(r.to), e)); }),
        v2to3(to));
}

// There is no target or owner here, so KillTarget needs a key set with SetTarget first. Whatever
// the getter and setter refer to must outlive the tween, or the caller must kill it in time.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to,
               float d) {
    TweenHandle h = make(
        d, nullptr, nullptr, [g = std::move(getter)](Record& r) { r.from.x = g(); },
        [s = std::move(setter)](Record& r, float e) { s(lerp(r.from.x, r.to.x, e)); });
    TweenInternal::Resolve(h)->to.x = to;
    return h;
}

TweenHandle ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                    float d) {
    // Colours travel as rgb in from/to and alpha in param0/param1.
    TweenHandle h = make(
        d, nullptr, nullptr,
        [g = std::move(getter)](Record& r) {
            Color c = g();
            r.from = {c.r, c.g, c.b};
            r.param0 = c.a;
        },
        [s = std::move(setter)](Record& r, float e) {
            Vector3 v = lerp(r.from, r.to, e);
            // Channels are not clamped, so an overshooting ease can hand the setter values outside
            // the range between start and end.
            s(Color{v.x, v.y, v.z, lerp(r.param0, r.param1, e)});
        });
    Record& r = *TweenInternal::Resolve(h);
    r.to = {to.r, to.g, to.b};
    r.param1 = to.a;
    return h;
}

// As with To, no target or owner is recorded, so the caller looks after the lifetime of what the
// callbacks use.
TweenHandle ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      Vector3 to, float d) {
    return withTo(make(
                      d, nullptr, nullptr, [g = std::move(getter)](Record& r) { r.from = g(); },
                      [s = std::move(setter)](Record& r, float e) { s(lerp(r.from, r.to, e)); }),
                  to);
}

}  // namespace Tweens

}  // namespace Engine
