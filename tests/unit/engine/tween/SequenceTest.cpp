/*
 * Steps the tween runtime frame by frame and checks on which frame sequences, tweens and delays
 * fire, in what order, and how loops, kills, pauses and time scale change that. A frame is 1/45 s,
 * so 0.2 s takes 9 frames, and Now() gives the current frame's number, 1 for the first. A test
 * builds its timeline, calls Frames, then compares what the callbacks recorded. The callbacks hold
 * references to test locals, so no frame may run them once those locals are gone.
 */
#include <string>
#include <vector>

#include "tests/unit/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTest::TweenFixture;

namespace {

class SequenceTiming : public TweenFixture {};

// Delayed steps fire on the first frame whose summed frame times reach the interval.
TEST_F(SequenceTiming, IntervalThenCallbackFiresOnTheFrameThatReachesIt) {
    struct Case {
        float seconds;
        int64_t frame;
    } cases[] = {{0.0f, 1},  {0.2f, 9},  {0.25f, 12}, {0.4f, 18},
                 {0.5f, 23}, {1.0f, 45}, {2.0f, 90},  {0.6f, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Renewing the runtime and running SetUp again restarts the frame count, so each case can
        // compare against frames counted from 1.
        runtime.Renew();
        SetUp();
        int64_t fired = -1;
        int count = 0;
        Sequence::Create().AppendInterval(c.seconds).AppendCallback([&] {
            fired = Now();
            ++count;
        });
        // The 20 extra frames would expose a callback that fires twice.
        Frames(static_cast<int>(c.frame) + 20);
        EXPECT_EQ(fired, c.frame);
        EXPECT_EQ(count, 1);
    }
}

TEST_F(SequenceTiming, SequenceMadeDuringAFrameStartsOnTheNextOne) {
    int64_t made = -1, fired = -1;
    Sequence::Create().AppendCallback([&] {
        made = Now();
        // Made in frame 1, the inner sequence first advances in frame 2 and reaches 0.25 s in
        // frame 13. Counting the frame it was made in would give 12.
        Sequence::Create().AppendInterval(0.25f).AppendCallback([&] { fired = Now(); });
    });
    Frames(30);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(fired, made + 12);
}

// Game code runs before the tween system in a frame: what it starts then waits for the next.
TEST_F(SequenceTiming, StepsMadeByGameCodeInAFrameCountFromTheNextFrame) {
    int64_t seqFired = -1, delayFired = -1;
    int h = GameLoop::AddSystem(FramePhase::Early, [&] {
        if (Now() != 3) return;
        Sequence::Create().AppendInterval(0.25f).AppendCallback([&] { seqFired = Now(); });
        Routines::Delay(0.25f, [&] { delayFired = Now(); });
    });
    Frames(30);
    // The system's closure refers to locals of this test, so it is removed before they go out of
    // scope.
    GameLoop::RemoveSystem(h);
    EXPECT_EQ(seqFired, 3 + 12);
    EXPECT_EQ(delayFired, 3 + 12);
}

TEST_F(SequenceTiming, RoutineDelayUsesTheSameClock) {
    struct Case {
        float seconds;
        int64_t frame;
    } cases[] = {{0.0f, 1}, {0.2f, 9}, {0.25f, 12}, {0.5f, 23}, {2.0f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        runtime.Renew();
        SetUp();
        int64_t fired = -1;
        RoutineHandle h = Routines::Delay(c.seconds, [&] { fired = Now(); });
        // Stopping one frame short shows that the delay is still pending; the next frame must fire
        // it.
        Frames(static_cast<int>(c.frame) - 1);
        EXPECT_TRUE(h.IsRunning());
        Frames(5);
        EXPECT_EQ(fired, c.frame);
        EXPECT_FALSE(h.IsRunning());
    }
}

class SequenceOrder : public TweenFixture {};

TEST_F(SequenceOrder, AppendInsertJoinAndCallbacksRunInTimelineOrder) {
    std::vector<std::string> log;
    float x = 0, y = 0;
    auto logAt = [&](const char* what) {
        log.push_back(std::string(what) + "@" + std::to_string(Now()));
    };
    TweenHandle moveX = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 4, 0.4f)
                            .SetEase(Ease::Linear)
                            .OnComplete([&] { logAt("moveX-done"); });
    TweenHandle moveY =
        Tweens::To([&] { return y; }, [&](float v) { y = v; }, 2, 0.2f).SetEase(Ease::Linear);
    // A second tween of the same value, appended: it starts from where the first ended.
    TweenHandle backX =
        Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 0.2f).SetEase(Ease::Linear);
    // Append places a step at the current end and Join starts one alongside the step appended
    // last. Insert uses an absolute time and here leaves the end where it was. So both moves start
    // at 0, the inserted steps sit at 0.1 s, backX runs from 0.4 to 0.6 s, and the last callback
    // falls at 0.8 s, which is frame 36.
    Sequence::Create()
        .Append(moveX)
        .Join(moveY)
        .AppendCallback([&] {
            logAt("after-move");
            EXPECT_EQ(x, 4.0f);
        })
        .Insert(0.1f, Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0))
        .InsertCallback(0.1f, [&] { logAt("inserted"); })
        .Append(backX)
        .AppendInterval(0.2f)
        .AppendCallback([&] { logAt("end"); })
        .OnComplete([&] { logAt("complete"); });

    Frames(9);  // 0.2 s: half of moveX, all of moveY
    EXPECT_NEAR(x, 2.0f, 1e-3f);
    EXPECT_EQ(y, 2.0f);
    Frames(100);
    EXPECT_EQ(x, 1.0f);
    // Within frame 18 the tween's own OnComplete comes before the callback appended after it, and
    // in frame 36 the last callback comes before the sequence's OnComplete.
    std::vector<std::string> expected = {"inserted@5", "moveX-done@18", "after-move@18", "end@36",
                                         "complete@36"};
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceOrder, PrependIntervalShiftsEverything) {
    int64_t a = -1, b = -1;
    // The interval is prepended last, yet it moves steps already placed: the callbacks go from 0
    // and 0.2 s to 0.2 and 0.4 s, frames 9 and 18.
    Sequence::Create()
        .AppendCallback([&] { a = Now(); })
        .AppendInterval(0.2f)
        .AppendCallback([&] { b = Now(); })
        .PrependInterval(0.2f);
    Frames(30);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 18);
}

TEST_F(SequenceOrder, NestedSequenceRunsInsideItsParent) {
    std::vector<int64_t> at;
    // The nested sequence is 0.4 s long because its trailing interval counts. Inside the parent it
    // spans 0.2 to 0.6 s, so its callback fires at 0.4 s, frame 18, and the parent's at 0.6 s,
    // frame 27. Run on its own as well, it would have fired in frame 9.
    Sequence inner = Sequence::Create()
                         .AppendInterval(0.2f)
                         .AppendCallback([&] { at.push_back(Now()); })
                         .AppendInterval(0.2f);
    Sequence::Create().AppendInterval(0.2f).Append(inner.Handle()).AppendCallback([&] {
        at.push_back(Now());
    });
    Frames(40);
    EXPECT_EQ(at, (std::vector<int64_t>{18, 27}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceOrder, RestartLoopsRepeatCallbacksAndRewindTweens) {
    std::vector<int64_t> at;
    float v = 0;
    std::vector<float> atLoopStart;
    // Completion is logged as a negative frame number, which tells it apart from the callbacks in
    // the same list. The third loop's callback and the completion share frame 27, in that order.
    Sequence::Create()
        .AppendCallback([&] { atLoopStart.push_back(v); })
        .Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f))
        .AppendCallback([&] { at.push_back(Now()); })
        .SetLoops(3)
        .OnComplete([&] { at.push_back(-Now()); });
    Frames(40);
    EXPECT_EQ(at, (std::vector<int64_t>{9, 18, 27, -27}));
    // Each loop starts from the value captured the first time, not from where it ended.
    ASSERT_EQ(atLoopStart.size(), 3u);
    for (float s : atLoopStart) EXPECT_LT(s, 0.2f);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(SequenceOrder, YoyoSequencePlaysBackAndFiresCallbacksOnTheWayBack) {
    std::vector<int64_t> at;
    float v = 0;
    // The callback at 0.1 s is 4.5 frames in and fires on frame 5; on the way back 0.3 s is 13.5
    // frames and fires on 14. Both loops together take 0.4 s, so completion comes on frame 18 with
    // v back at its start.
    Sequence::Create()
        .Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f))
        .InsertCallback(0.1f, [&] { at.push_back(Now()); })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { at.push_back(-Now()); });
    Frames(9);
    EXPECT_NEAR(v, 1.0f, 1e-4f);
    Frames(20);
    // 0.1 s on the way out, 0.3 s (0.1 s before the end) on the way back.
    EXPECT_EQ(at, (std::vector<int64_t>{5, 14, -18}));
    EXPECT_EQ(v, 0.0f);
}

TEST_F(SequenceOrder, YoyoLoopsOfATweenEndWhereTheLoopCountSays) {
    struct Case {
        int loops;
        // An odd number of loops ends at the target and an even number back at the start.
        float end;
    } cases[] = {{1, 1}, {2, 0}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        runtime.Renew();
        SetUp();
        float v = 0;
        float peak = 0;
        int64_t done = -1;
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f)
            .SetLoops(c.loops, LoopType::Yoyo)
            .OnUpdate([&] { peak = std::max(peak, v); })
            .OnComplete([&] { done = Now(); });
        Frames(9 * c.loops + 5);
        EXPECT_EQ(v, c.end);
        EXPECT_NEAR(peak, 1.0f, 1e-3f);
        EXPECT_EQ(done, 9 * c.loops);
    }
}

TEST_F(SequenceOrder, DelayedTweenCapturesItsStartWhenTheDelayEnds) {
    float v = 0;
    TweenHandle h = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10, 0.2f)
                        .SetEase(Ease::Linear)
                        .SetDelay(0.2f);
    // The delay takes 9 frames, so the value changes while the tween is still waiting.
    Frames(5);
    v = 6;  // moved by someone else during the delay
    Frames(4);
    EXPECT_NEAR(v, 6.0f, 1e-3f);
    Frames(5);
    // Five of the nine frames have run, so a start of 6 gives about 8.2. A start captured at
    // creation would give about 5.6 and fail here.
    EXPECT_GT(v, 6.0f);
    EXPECT_LT(v, 10.0f);
    Frames(4);
    EXPECT_EQ(v, 10.0f);
    EXPECT_FALSE(h.IsActive());
}

class SequenceKill : public TweenFixture {};

TEST_F(SequenceKill, KillStopsWithoutFurtherCallbacks) {
    std::vector<int> fired;
    float v = 0;
    Sequence s = Sequence::Create()
                     .Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.4f))
                     .InsertCallback(0.2f, [&] { fired.push_back(1); })
                     .AppendCallback([&] { fired.push_back(2); })
                     .OnComplete([&] { fired.push_back(3); });
    // Frame 12 lies between the inserted callback, due on frame 9, and the end of the tween on
    // frame 18.
    Frames(12);
    ASSERT_EQ(fired, std::vector<int>{1});
    float frozen = v;
    s.Kill();
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(s.IsPlaying());
    Frames(60);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(v, frozen);
    s.Kill();  // a second kill of a dead sequence does nothing
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(SequenceKill, KillWithCompleteJumpsToTheEndAndFiresOnlyOnComplete) {
    std::vector<int> fired;
    float v = 0;
    Sequence s = Sequence::Create()
                     .Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.4f))
                     .AppendCallback([&] { fired.push_back(2); })
                     .OnComplete([&] { fired.push_back(3); });
    Frames(3);
    // The jump happens inside the call, with no frame in between. It skips the callback on the
    // timeline but still runs OnComplete.
    s.Kill(true);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(fired, std::vector<int>{3});
    EXPECT_FALSE(s.IsActive());
    Frames(30);
    EXPECT_EQ(fired, std::vector<int>{3});
}

TEST_F(SequenceKill, KillingFromInsideCallbacks) {
    std::vector<std::string> log;
    Sequence other;
    // The first sequence kills itself and, in the same frame, the one that would run next.
    Sequence self = Sequence::Create();
    // The handle exists before the steps are added because the callback needs it to kill its own
    // sequence. The callback after the kill is due at the same moment and still must not run.
    self.AppendInterval(0.2f)
        .AppendCallback([&] {
            log.push_back("self");
            self.Kill();
            other.Kill();
        })
        .AppendCallback([&] { log.push_back("after-self"); })
        .OnComplete([&] { log.push_back("self-complete"); });
    // Made after self and due in the same frame, so its callback would be logged if the kill took
    // effect only on the next frame.
    other = Sequence::Create().AppendInterval(0.2f).AppendCallback([&] { log.push_back("other"); });
    // A tween that completes itself from its own update.
    float v = 0;
    int completes = 0;
    TweenHandle t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 10);
    // The tween would need 450 frames, so v can only reach 1 within 40 through Complete.
    // Completing from inside the update must still run OnComplete just once.
    t.OnUpdate([&] { t.Complete(); }).OnComplete([&] { ++completes; });
    // A tween killed by its own OnComplete (already ending) and one made there.
    TweenHandle made;
    TweenHandle u = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.1f);
    u.OnComplete([&] {
        u.Kill();
        made = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.1f);
    });
    Frames(40);
    EXPECT_EQ(log, std::vector<std::string>{"self"});
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(u.IsActive());
    EXPECT_FALSE(made.IsActive());  // ran its 0.1 s and finished
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(SequenceKill, StaleHandleDoesNotReachTheRecordsNextTween) {
    TweenHandle first = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.05f);
    // A tween of 0.05 s ends on its third frame, so it is over and its handle is stale by now.
    Frames(5);
    ASSERT_FALSE(first.IsActive());
    // Likely reuses the freed record.
    TweenHandle second = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1);
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(SequenceKill, KillTargetAndKillAll) {
    int a = 0, b = 0;
    // Targets are told apart by address: a and b hold the same value, yet only the tweens tagged
    // with &a are killed.
    Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&a);
    Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&a);
    TweenHandle keep = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&b);
    EXPECT_EQ(Tweens::PlayingCount(), 3);
    EXPECT_EQ(Tweens::KillTarget(&a), 2);
    EXPECT_EQ(Tweens::KillTarget(&a), 0);
    EXPECT_TRUE(keep.IsActive());
    EXPECT_EQ(Tweens::PlayingCount(), 1);
    int completes = 0;
    keep.OnComplete([&] { ++completes; });
    // Passing true finishes the remaining tween instead of dropping it, so its OnComplete runs.
    Tweens::KillAll(true);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

class SequenceClock : public TweenFixture {};

TEST_F(SequenceClock, TimeScaleZeroFreezesAndUnscaledIgnoresIt) {
    int64_t scaledFired = -1, unscaledFired = -1;
    float v = 0;
    Sequence::Create()
        .Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.4f))
        .AppendCallback([&] { scaledFired = Now(); });
    Sequence::Create()
        .AppendInterval(0.25f)
        .AppendCallback([&] { unscaledFired = Now(); })
        .SetUpdate(true);
    Frames(5);
    float held = v;
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(v, held);
    EXPECT_EQ(scaledFired, -1);
    // The unscaled sequence reaches its 12 frames while the scaled one is frozen. Now() goes on
    // counting at time scale 0, which is why the scaled callback fires on a frame past 100.
    EXPECT_EQ(unscaledFired, 12);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(scaledFired, 105 + 13);  // 13 frames were left of the 18
    EXPECT_EQ(v, 1.0f);
}

TEST_F(SequenceClock, PausedTweenHoldsAndResumes) {
    float v = 0;
    TweenHandle h =
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f).SetEase(Ease::Linear);
    Frames(3);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    // A paused tween stays active but is left out of the playing count.
    EXPECT_EQ(Tweens::PlayingCount(), 0);
    float held = v;
    Frames(20);
    EXPECT_EQ(v, held);
    h.Play();
    // Three of the nine frames ran before the pause, so six more finish the tween; the 20 paused
    // frames use up none of its time.
    Frames(6);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
