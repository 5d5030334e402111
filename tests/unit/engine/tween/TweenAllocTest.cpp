/*
 * Keeps a hundred tweens and sequences and a few routines running and checks that stepping them
 * allocates no memory. Everything is created first and warmed up for three frames; only then is
 * the allocation counter read, before and after 90 more frames.
 */
#include <memory>
#include <vector>

#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "tests/unit/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTest::FRAME;
using TweenTest::TweenFixture;

namespace {

class TweenAlloc : public TweenFixture {};

TEST_F(TweenAlloc, HundredRunningTweensAllocateNothingPerFrame) {
    if (!AllocCounter::Installed()) GTEST_SKIP() << "allocation hook not linked";
    Scene scene("alloc", 0);
    std::vector<Transform*> ts;
    for (int i = 0; i < 40; ++i) ts.push_back(&scene.CreateObject("o").GetTransform());
    RectTransform& rt = scene.CreateObject("ui").AddComponent<RectTransform>();
    int callbacks = 0;
    float value = 0;
    for (int i = 0; i < 20; ++i) Tweens::Move(*ts[i], {1, 2, 3}, 5).SetLoops(-1, LoopType::Yoyo);
    for (int i = 20; i < 30; ++i) Tweens::ShakePosition(*ts[i], 5, 1.0f);
    for (int i = 30; i < 40; ++i) Tweens::PunchRotation(*ts[i], {0, 30, 0}, 5);
    for (int i = 0; i < 10; ++i) Tweens::JumpAnchorPos(rt, {100, 0}, 20, 3, 5);
    // One cycle lasts 0.3 s, or 13.5 frames, so loop restarts fall inside the measured frames too.
    for (int i = 0; i < 50; ++i)
        Sequence::Create()
            .Append(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.2f))
            .AppendInterval(0.1f)
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(-1);
    for (int i = 0; i < 10; ++i) Routines::Start([](float) { return true; });
    // 20 moves, 10 shakes, 10 punches, 10 jumps and 50 sequences make 100.
    ASSERT_GE(Tweens::PlayingCount(), 100);
    // Warm up: first steps capture start values.
    for (int i = 0; i < 3; ++i) {
        // Stepped directly, not through the game loop, so that nothing else adds to the count.
        Tweens::Update(FRAME, FRAME);
        Routines::Update(FRAME, FRAME);
    }
    uint64_t before = AllocCounter::Allocations();
    for (int i = 0; i < 90; ++i) {
        Tweens::Update(FRAME, FRAME);
        Routines::Update(FRAME, FRAME);
    }
    EXPECT_EQ(AllocCounter::Allocations() - before, 0u);
    EXPECT_GT(callbacks, 50);  // the loops really ran
    // The sequences refer to locals of this test and must not outlive it.
    Tweens::KillAll();
}

}  // namespace
