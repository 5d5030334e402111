/*
 * Checks routines, which are functions called once per frame with the frame's time step until they
 * return false or are stopped. Tests start routines, advance with Frames and compare what the
 * closures recorded. Closures capture test locals by reference, including handles assigned only
 * after the closure is made, so those must be filled before the first frame runs.
 */
#include <vector>

#include "tests/unit/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTest::FRAME;
using TweenTest::TweenFixture;

namespace {

class Routine : public TweenFixture {};

TEST_F(Routine, StepsOncePerFrameUntilItReturnsFalse) {
    std::vector<int64_t> frames;
    float total = 0;
    RoutineHandle h = Routines::Start([&](float dt) {
        frames.push_back(Now());
        total += dt;
        // The frame is recorded before the size is tested, so the fifth step returns false and is
        // the last.
        return frames.size() < 5;
    });
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(Routines::RunningCount(), 1);
    Frames(10);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_NEAR(total, 5 * FRAME, 1e-6f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(Routine, FrozenClockGivesZeroStepsUnlessUnscaled) {
    float scaled = 0, unscaled = 0;
    int fired = 0;
    Routines::Start([&](float dt) {
        scaled += dt;
        return true;
    });
    Routines::Start(
        [&](float dt) {
            unscaled += dt;
            return true;
        },
        true);
    Routines::Delay(0.1f, [&] { ++fired; });
    // At scale 0 the scaled routine is still called, but with a step of 0, while 45 frames add up
    // to one unscaled second.
    Time::SetTimeScale(0);
    Frames(45);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 1.0f, 1e-4f);
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(0.5f);
    Frames(9);  // 0.1 s of game time
    EXPECT_NEAR(scaled, 0.1f, 1e-5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Routine, StopFromInsideStepsAndByOwner) {
    int a = 0, b = 0, c = 0;
    int owner = 0;
    RoutineHandle ha;
    ha = Routines::Start([&](float) {
        ++a;
        ha.Stop();  // stops itself while running
        return true;
    });
    RoutineHandle hc;
    // The earlier routine stops a later one within the same frame: it must not run.
    Routines::Start([&](float) {
        ++b;
        hc.Stop();
        return true;
    }).SetOwner(&owner);
    hc = Routines::Start([&](float) {
        ++c;
        return true;
    });
    Frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 0);
    // The return value counts the routines stopped. Only the second one is left by now, since the
    // other two were stopped through their handles.
    EXPECT_EQ(Routines::StopOwner(&owner), 1);
    Frames(3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(Routine, RoutinesStartedDuringAStepBeginNextFrame) {
    std::vector<int64_t> inner;
    Routines::Start([&](float) {
        // Started in frame 1, the inner routine takes its two steps in frames 2 and 3.
        Routines::Start([&](float) {
            inner.push_back(Now());
            return inner.size() < 2;
        });
        return false;
    });
    Frames(5);
    EXPECT_EQ(inner, (std::vector<int64_t>{2, 3}));
}

TEST_F(Routine, StaleHandleLeavesTheReusedRecordAlone) {
    RoutineHandle old = Routines::Start([](float) { return false; });
    Frames(1);
    ASSERT_FALSE(old.IsRunning());
    int steps = 0;
    RoutineHandle fresh = Routines::Start([&](float) {
        ++steps;
        return true;
    });
    // The finished routine's record may now belong to fresh, so a stop through the old handle must
    // have no effect.
    old.Stop();
    Frames(2);
    EXPECT_TRUE(fresh.IsRunning());
    EXPECT_EQ(steps, 2);
}

}  // namespace
