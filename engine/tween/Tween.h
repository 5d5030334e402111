#pragma once
// Timed movements and delayed steps. Tweens and sequences live in a pool owned by the
// tween system; the handles below are cheap values that stay safe to use after the tween
// ended (every call on a stale handle is a no-op). Everything runs on the game clock
// (Time::DeltaTime, so it stands still while the time scale is 0) unless SetUpdate(true).
//
// Stepping: once a frame, after the scene's updates (Runtime::Frame). A tween created during a frame starts advancing on the next frame;
// its start values are captured when it first advances past its delay (or when its
// sequence reaches it).
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"

namespace Engine {

class Transform;
class RectTransform;
class GameObject;

enum class Ease {
    Default,  // OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack
};
enum class LoopType { Restart, Yoyo };

// Eased progress for t in [0, 1]; every ease maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

class Sequence;

class TweenHandle {
  public:
    TweenHandle() = default;

    bool IsActive() const;  // exists and not killed/completed
    bool IsPlaying() const;
    // Without `complete` the tween just stops: no more updates, no OnComplete.
    void Kill(bool complete = false);
    void Complete();                  // jumps to the end and fires OnComplete
    TweenHandle& SetEase(Ease ease);  // ignored by sequences (they run linearly)
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 = infinite
    TweenHandle& SetUpdate(bool ignoreTimeScale);  // true: runs on unscaled time
    TweenHandle& OnComplete(std::function<void()> cb);
    TweenHandle& OnUpdate(std::function<void()> cb);
    TweenHandle& SetTarget(const void* target);  // the key of Tweens::KillTarget
    TweenHandle& Pause();
    TweenHandle& Play();
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // position inside the current loop

    bool operator==(const TweenHandle&) const = default;

  private:
    friend class Sequence;
    friend struct TweenAccess;
    TweenHandle(uint32_t index, uint32_t generation) : index(index), generation(generation) {}
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live tween
};

class Sequence {
  public:
    Sequence() = default;
    static Sequence Create();

    // A nested tween is driven by the sequence from then on (its own delay and loops
    // count as part of its span; infinite loops become one).
    Sequence& Append(TweenHandle t);
    Sequence& Insert(float atPosition, TweenHandle t);
    Sequence& Join(TweenHandle t);  // at the start of the last appended
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> cb);
    Sequence& InsertCallback(float atPosition, std::function<void()> cb);
    Sequence& PrependInterval(float seconds);
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& SetUpdate(bool ignoreTimeScale);
    Sequence& OnComplete(std::function<void()> cb);
    // Sequences start on their own at the next frame; Play only resumes a paused one.
    Sequence& Play();
    void Kill(bool complete = false);
    bool IsActive() const;
    bool IsPlaying() const;
    TweenHandle Handle() const { return handle; }

  private:
    explicit Sequence(TweenHandle h) : handle(h) {}
    TweenHandle handle;
};

namespace Tweens {

// Each factory returns a playing tween whose target (for KillTarget) is the transform.
TweenHandle Move(Transform& t, Vector3 to, float duration);
TweenHandle MoveX(Transform& t, float to, float duration);
TweenHandle MoveY(Transform& t, float to, float duration);
TweenHandle MoveZ(Transform& t, float to, float duration);
TweenHandle LocalMove(Transform& t, Vector3 to, float duration);
TweenHandle LocalMoveX(Transform& t, float to, float duration);
TweenHandle LocalMoveY(Transform& t, float to, float duration);
TweenHandle LocalMoveZ(Transform& t, float to, float duration);
// Rotations take the shorter way.
TweenHandle Rotate(Transform& t, Vector3 eulerTo, float duration);  // world rotation
TweenHandle LocalRotate(Transform& t, Vector3 eulerTo, float duration);
TweenHandle RotateQuaternion(Transform& t, Quaternion to, float duration);  // world rotation
TweenHandle Scale(Transform& t, Vector3 to, float duration);                // local scale
TweenHandle Scale(Transform& t, float to, float duration);

// Punches and shakes work on local values and end exactly where they started.
TweenHandle PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
TweenHandle PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenHandle PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
TweenHandle ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);
TweenHandle ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);

TweenHandle AnchorPos(RectTransform& rt, Vector2 to, float duration);
TweenHandle AnchorPosX(RectTransform& rt, float to, float duration);
TweenHandle AnchorPosY(RectTransform& rt, float to, float duration);
TweenHandle JumpAnchorPos(RectTransform& rt, Vector2 end, float jumpPower, int numJumps,
                          float duration);
TweenHandle PunchAnchorPos(RectTransform& rt, Vector2 punch, float duration, int vibrato = 10,
                           float elasticity = 1);
TweenHandle ShakeAnchorPos(RectTransform& rt, float duration, Vector2 strength, int vibrato = 10,
                           float randomness = 90, bool fadeOut = true);
TweenHandle SizeDelta(RectTransform& rt, Vector2 to, float duration);

// Generic values; the getter is read once, when the tween starts.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration);
TweenHandle ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                    float duration);
TweenHandle ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      Vector3 to, float duration);

// Returns how many tweens were killed. Nested tweens go with their sequence.
int KillTarget(const void* target, bool complete = false);
void KillAll(bool complete = false);
int PlayingCount();  // live top-level tweens and sequences that are not paused

// Frames a tween of `duration` steps through at a fixed frame time `dt` before it ends;
// it takes its first step on the frame after the one that created it.
int StepsToFinish(float duration, float dt);

// The frame's step: every tween on the game clock, then every routine.
void StepFrame();
// Steps every top-level tween once.
void Update(float scaledDt, float unscaledDt);
// Kills the tweens that drive `obj`'s transform or one of its components; the scene
// calls this before it frees an object.
void OnObjectFreed(const GameObject& obj);

}  // namespace Tweens

}  // namespace Engine
