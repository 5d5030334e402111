/*
 * Runs transform and anchor tweens through the real game loop and checks where they start, pass
 * and end. A fixture builds one scene with a turned parent and a child that also carries a
 * RectTransform; the tests start tweens on these, step whole frames of 1/45 s and read the
 * properties back. Table-driven tests put a tween factory in each row, and several of them rebuild
 * runtime and scene between rows. The last tests destroy, tear down or kill targets while tweens
 * are still running on them.
 */
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/unit/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTest::TweenFixture;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The scene owns the objects; parent, obj, tr and rt only borrow from it. They dangle once the
// scene is replaced or reset, and the last three also once obj is destroyed.
class TransformTween : public TweenFixture {
  protected:
    // Table-driven tests call this again after runtime.Renew(), so it has to set each pointer
    // anew. Assigning the new scene destroys the previous one.
    void SetUp() override {
        TweenFixture::SetUp();
        scene = std::make_unique<Scene>("tween", 0);
        parent = &scene->CreateObject("parent");
        parent->GetTransform().SetLocalPosition({1, 2, 3});
        // The quarter turn makes world and local axes differ, so a tween that mixed them up would
        // miss its target: local z points along world x, and local x along world -z.
        parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
        obj = &scene->CreateObject("obj", &parent->GetTransform());
        tr = &obj->GetTransform();
        tr->SetLocalPosition({0.5f, -1, 2});
        tr->SetLocalEulerAngles({10, 20, 30});
        tr->SetLocalScale({1, 2, 3});
        rt = &obj->AddComponent<RectTransform>();
        rt->SetAnchoredPosition({40, -25});
        rt->SetSizeDelta({100, 60});
    }
    // The runtime is a member of the base fixture and still exists here, so the scene's objects
    // are destroyed while it is there.
    void TearDown() override {
        TweenFixture::TearDown();
        scene.reset();
    }
    std::unique_ptr<Scene> scene;
    GameObject* parent = nullptr;
    GameObject* obj = nullptr;
    Transform* tr = nullptr;
    RectTransform* rt = nullptr;
};

// Everything a punch or shake may touch, to compare before and after. Values are compared
// exactly; the rotation only up to the transform's own re-normalising.
struct Pose {
    Vector3 pos, scale;
    Quaternion rot;
    Vector2 anchor;
    bool operator==(const Pose& o) const {
        // The dot product is near 1 only for nearly equal rotations: this limit allows about 0.16
        // degrees. A quaternion with all its signs flipped would count as different.
        return pos == o.pos && scale == o.scale && Quaternion::Dot(rot, o.rot) > 1.0f - 1e-6f &&
               anchor == o.anchor;
    }
};

TEST_F(TransformTween, PunchesAndShakesMoveThenReturnExactlyToTheStart) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Transform&, RectTransform&)> make;
    } cases[] = {
        {"PunchPosition",
         [](Transform& t, RectTransform&) {
             return Tweens::PunchPosition(t, {0, 1, 0}, 0.5f);
         }},
        {"PunchScale",
         [](Transform& t, RectTransform&) {
             return Tweens::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.5f, 6, 0.5f);
         }},
        {"PunchRotation",
         [](Transform& t, RectTransform&) {
             return Tweens::PunchRotation(t, {0, 0, 20}, 0.5f);
         }},
        {"ShakePosition",
         [](Transform& t, RectTransform&) { return Tweens::ShakePosition(t, 0.5f, 0.4f); }},
        {"ShakePositionVector",
         [](Transform& t, RectTransform&) {
             return Tweens::ShakePosition(t, 0.5f, Vector3{0.5f, 0.2f, 0}, 20, 45, false);
         }},
        {"ShakeRotation",
         [](Transform& t, RectTransform&) {
             return Tweens::ShakeRotation(t, 0.5f, {10, 10, 10});
         }},
        {"PunchAnchorPos",
         [](Transform&, RectTransform& r) {
             return Tweens::PunchAnchorPos(r, {0, 30}, 0.5f);
         }},
        {"ShakeAnchorPos",
         [](Transform&, RectTransform& r) {
             return Tweens::ShakeAnchorPos(r, 0.5f, {20, 20});
         }},
    };
    auto pose = [&] {
        return Pose{tr->LocalPosition(), tr->LocalScale(), tr->LocalRotation(),
                    rt->AnchoredPosition()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pose start = pose();
        TweenHandle h = c.make(*tr, *rt);
        bool moved = false;
        // 0.5 s is 22.5 frames, so these 22 frames fall inside the tween. One differing frame is
        // enough, since a punch or shake may pass through its start on the way.
        for (int i = 0; i < 22; ++i) {
            Frames(1);
            if (!(pose() == start)) moved = true;
        }
        EXPECT_TRUE(moved);
        Frames(10);
        EXPECT_FALSE(h.IsActive());
        EXPECT_TRUE(pose() == start);
    }
}

TEST_F(TransformTween, ShakesAreReproducibleFromTheSeed) {
    auto run = [&] {
        // Seeding right before the shake is created gives both runs the same random sequence.
        Random::InitState(99);
        // Starting from zero makes the recorded position equal to the shake's offset, which the
        // bounds at the end rely on.
        tr->SetLocalPosition({0, 0, 0});
        Tweens::ShakePosition(*tr, 0.5f, 1.0f);
        std::vector<Vector3> path;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            path.push_back(tr->LocalPosition());
        }
        // The 20 recorded frames cover about 0.44 s of the 0.5 s. This lets the shake end, so that
        // it cannot add to the next run's path.
        Frames(10);
        return path;
    };
    std::vector<Vector3> a = run();
    std::vector<Vector3> b = run();
    EXPECT_EQ(a, b);
    // The shake stays inside its strength on every axis.
    for (Vector3 p : a) {
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-4f);
    }
}

TEST_F(TransformTween, RotationsTakeTheShorterWay) {
    struct Case {
        const char* name;
        bool local;
        std::function<TweenHandle(Transform&)> make;
    } cases[] = {
        {"Rotate", false,
         [](Transform& t) {
             return Tweens::Rotate(t, {0, 10, 0}, 0.4f);
         }},
        {"LocalRotate", true,
         [](Transform& t) {
             return Tweens::LocalRotate(t, {0, 10, 0}, 0.4f);
         }},
        {"RotateQuaternion", false,
         [](Transform& t) {
             return Tweens::RotateQuaternion(t, Quaternion::Euler(0, 10, 0), 0.4f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clean runtime comes first and the scene is then built in it, so no tween or pose
        // carries over from the previous row.
        runtime.Renew();
        SetUp();
        Transform& t = parent->GetTransform();  // a root: world and local agree
        t.SetLocalEulerAngles({0, 350, 0});
        // From 350 to 10 the short way is 20 degrees. Linear easing spreads it over 18 frames at
        // about 1.11 degrees each, so the yaw passes 0 at frame 9.
        c.make(t).SetEase(Ease::Linear);
        bool crossedZero = false;
        for (int i = 0; i < 18; ++i) {
            Frames(1);
            Vector3 e = c.local ? t.LocalEulerAngles() : t.EulerAngles();
            float yaw = Mathf::DeltaAngle(0, e.y);
            EXPECT_LE(std::fabs(yaw), 10.0f + 1e-3f);  // never the long way round
            if (std::fabs(yaw) < 1.0f) crossedZero = true;
        }
        EXPECT_TRUE(crossedZero);
        EXPECT_NEAR(Mathf::DeltaAngle(10, t.EulerAngles().y), 0, 1e-3f);
    }
}

TEST_F(TransformTween, MovesAndScalesReachTheirTargets) {
    // Each case gets a fresh scene: reach the parent through the fixture, never a stale ref.
    auto root = [&]() -> Transform& { return parent->GetTransform(); };
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
        std::function<Vector3()> read;
        // Single-axis rows keep the start value on the other axes: MoveX to -4 begins at world (3,
        // 1, 2.5) and ends at (-4, 1, 2.5).
        Vector3 expected;
    } cases[] = {
        {"Move",
         [&] {
             return Tweens::Move(*tr, {5, 6, 7}, 0.3f);
         },
         [&] { return tr->Position(); },
         {5, 6, 7}},
        {"MoveX",
         [&] { return Tweens::MoveX(*tr, -4, 0.3f); },
         [&] { return tr->Position(); },
         {-4, 1, 2.5f}},
        {"MoveY",
         [&] { return Tweens::MoveY(*tr, 9, 0.3f); },
         [&] { return tr->Position(); },
         {3, 9, 2.5f}},
        {"MoveZ",
         [&] { return Tweens::MoveZ(*tr, 0, 0.3f); },
         [&] { return tr->Position(); },
         {3, 1, 0}},
        {"LocalMove",
         [&] {
             return Tweens::LocalMove(*tr, {1, 1, 1}, 0.3f);
         },
         [&] { return tr->LocalPosition(); },
         {1, 1, 1}},
        {"LocalMoveX",
         [&] { return Tweens::LocalMoveX(*tr, 8, 0.3f); },
         [&] { return tr->LocalPosition(); },
         {8, -1, 2}},
        {"LocalMoveY",
         [&] { return Tweens::LocalMoveY(*tr, 8, 0.3f); },
         [&] { return tr->LocalPosition(); },
         {0.5f, 8, 2}},
        {"LocalMoveZ",
         [&] { return Tweens::LocalMoveZ(*tr, 8, 0.3f); },
         [&] { return tr->LocalPosition(); },
         {0.5f, -1, 8}},
        {"Scale",
         [&] {
             return Tweens::Scale(*tr, {2, 2, 2}, 0.3f);
         },
         [&] { return tr->LocalScale(); },
         {2, 2, 2}},
        {"ScaleUniform",
         [&] { return Tweens::Scale(root(), 0.5f, 0.3f); },
         [&] { return root().LocalScale(); },
         {0.5f, 0.5f, 0.5f}},
        {"ToVector3",
         [&] {
             // The getter and setter live on in the tween after make has returned. They refer to
             // root, which belongs to the test body and so is still there when later frames call
             // them.
             return Tweens::ToVector3([&] { return root().LocalPosition(); },
                                      [&](Vector3 v) { root().SetLocalPosition(v); }, {0, 0, 9},
                                      0.3f);
         },
         [&] { return root().LocalPosition(); },
         {0, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.Renew();
        SetUp();
        // The child sits at world (3, 1, 2.5): the parent turned 90 degrees about y.
        ExpectNear(tr->Position(), {3, 1, 2.5f});
        Vector3 start = c.read();
        TweenHandle h = c.make();
        EXPECT_EQ(h.Duration(), 0.3f);
        // Seven frames are about 0.156 s, roughly half of 0.3 s, so the value must have left its
        // start without reaching its target. The next seven bring it to 0.311 s, just past the
        // end.
        Frames(7);
        Vector3 mid = c.read();
        EXPECT_GT((mid - start).Magnitude(), 1e-3f);
        EXPECT_GT((mid - c.expected).Magnitude(), 1e-3f);
        Frames(7);
        ExpectNear(c.read(), c.expected);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TransformTween, UiAnchorTweens) {
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
        std::function<Vector2()> read;
        Vector2 expected;
    } cases[] = {
        {"AnchorPos",
         [&] {
             return Tweens::AnchorPos(*rt, {0, 100}, 0.3f);
         },
         [&] { return rt->AnchoredPosition(); },
         {0, 100}},
        {"AnchorPosX",
         [&] { return Tweens::AnchorPosX(*rt, -10, 0.3f); },
         [&] { return rt->AnchoredPosition(); },
         {-10, -25}},
        {"AnchorPosY",
         [&] { return Tweens::AnchorPosY(*rt, 300, 0.3f); },
         [&] { return rt->AnchoredPosition(); },
         {40, 300}},
        {"SizeDelta",
         [&] {
             return Tweens::SizeDelta(*rt, {10, 20}, 0.3f);
         },
         [&] { return rt->SizeDelta(); },
         {10, 20}},
        {"JumpAnchorPos",
         [&] {
             return Tweens::JumpAnchorPos(*rt, {0, 0}, 50, 2, 0.3f);
         },
         [&] { return rt->AnchoredPosition(); },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.Renew();
        SetUp();
        c.make();
        Frames(14);
        // Compared exactly, unlike the world positions above: the last step has to land on the
        // target itself, also for the jump.
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(TransformTween, JumpRisesAboveTheStraightLineAndLandsBetweenHops) {
    rt->SetAnchoredPosition({0, 0});
    // Two hops share 2 s, or 90 frames, so each takes 45. Start and end both have y 0, which makes
    // p.y the height above the straight line, and linear easing moves x by one unit a frame.
    Tweens::JumpAnchorPos(*rt, {90, 0}, 50, 2, 2.0f).SetEase(Ease::Linear);
    float highest = 0;
    float atHalf = -1;
    for (int i = 1; i <= 90; ++i) {
        Frames(1);
        Vector2 p = rt->AnchoredPosition();
        EXPECT_NEAR(p.x, 90.0f * i / 90.0f, 1e-2f);
        EXPECT_GE(p.y, -1e-3f);
        highest = std::max(highest, p.y);
        if (i == 45) atHalf = p.y;  // between the two hops
    }
    // The first peak falls at frame 22.5, between two samples, so the highest value seen may lie a
    // little under 50.
    EXPECT_NEAR(highest, 50, 0.5f);
    EXPECT_NEAR(atHalf, 0, 1e-2f);
}

class TweenTargetFreed : public TransformTween {};

TEST_F(TweenTargetFreed, DestroyingTheTargetKillsItsTweensBeforeTheMemoryGoes) {
    TweenHandle move = Tweens::Move(*tr, {9, 9, 9}, 1);
    TweenHandle anchor = Tweens::AnchorPos(*rt, {9, 9}, 1);
    int64_t fired = -1;
    // A nested move on the freed object; the sequence's own steps go on.
    Sequence s = Sequence::Create().Append(Tweens::LocalMoveX(*tr, 3, 0.5f)).AppendCallback([&] {
        fired = Now();
    });
    TweenHandle other = Tweens::Move(parent->GetTransform(), {0, 0, 0}, 1);
    Frames(5);
    // Once the flush has run, obj, tr and rt dangle, so the checks go through the handles, which
    // may outlive their tweens.
    GameObject::Destroy(*obj);
    scene->FlushDestroyed();  // frees the object
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(anchor.IsActive());
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(other.IsActive());
    Frames(40);  // would read freed memory under ASan if anything still ran on it
    // The killed move keeps its 0.5 s slot in the sequence. That is 22.5 frames, so the callback
    // comes in frame 23, as if nothing had been destroyed.
    EXPECT_EQ(fired, 23);
    EXPECT_FALSE(other.IsActive());
}

TEST_F(TweenTargetFreed, SceneTeardownKillsTweensOfItsObjects) {
    TweenHandle move = Tweens::Move(*tr, {9, 9, 9}, 1);
    TweenHandle shake = Tweens::ShakeAnchorPos(*rt, 1, {5, 5});
    Frames(3);
    scene.reset();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shake.IsActive());
    Frames(5);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweenTargetFreed, KillTargetOnATransformStopsItsMoves) {
    TweenHandle a = Tweens::Move(*tr, {9, 9, 9}, 1);
    TweenHandle b = Tweens::PunchScale(*tr, {1, 1, 1}, 1);
    TweenHandle c = Tweens::AnchorPos(*rt, {9, 9}, 1);
    // Tweens are matched by the component they were started on. The move and the punch belong to
    // the Transform, while the anchor tween on the same object belongs to the RectTransform and
    // runs on until the next call.
    EXPECT_EQ(Tweens::KillTarget(tr), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(Tweens::KillTarget(rt), 1);
    EXPECT_FALSE(c.IsActive());
}

}  // namespace
