// A replay gives the game what the record holds, at its frame: completions no earlier
// than recorded, the host's answers question by question, the script's and the back end's
// actions at their turn. What does not come as recorded stops it with the frame and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/replay/ReplayPlatform.h"

namespace {

using Engine::NetworkReachability;
using Engine::ReplayAction;
using Engine::ReplayPlatform;
using Engine::ReplayTape;

// A tape of the given number of frames at 45 per second, with no completions, network answers or
// actions. Each test adds just the entries it is about, so nothing else can make the replay stop.
ReplayTape tapeOf(size_t frames) {
    ReplayTape t;
    t.screen = {540, 960, 160};
    t.steps.assign(frames, 1.0f / 45.0f);
    return t;
}

class ReplayPlatformTest : public ::testing::Test {
  protected:
    Engine::ScopedRuntime runtime;  // a clean engine
    // With the live answer fixed to online, a recorded answer that differs from it can be told
    // apart, whatever network the test machine has.
    void SetUp() override { Engine::Host::ForceOnline(true); }
    // One turn of the loop as the game runs it; false once the replay is over.
    static bool frame(ReplayPlatform& p) {
        // The order matters. Pumping comes first, so that input replayed there is latched by
        // Input::BeginFrame in this same frame. Time moves on before the pending tasks run, so a
        // task reads the number of the frame it runs in. The script's turn, AfterStep, follows the
        // frame's work.
        if (!p.PumpEvents()) return false;
        Engine::Time::BeginFrame(p.FrameDelta());
        Engine::MainThread::RunPending();
        Engine::Input::BeginFrame();
        p.AfterStep();
        return !p.Finished();
    }
};

TEST_F(ReplayPlatformTest, HoldsEachCompletionBackToTheFrameItRanOnWhenRecorded) {
    ReplayTape t = tapeOf(5);
    // Each pair is a frame and how many completions ran in it: one in frame 3, two in frame 4.
    // Frames 1, 2 and 5 have no pair, so no task may run there.
    t.completions = {{3, 1}, {4, 2}};
    ReplayPlatform p(std::move(t));
    p.Attach();
    std::vector<std::pair<char, int64_t>> ran;
    auto task = [&ran](char name) {
        return [&ran, name] { ran.emplace_back(name, Engine::Time::FrameCount()); };
    };
    Engine::MainThread::Post(task('A'));
    Engine::MainThread::Post(task('B'));
    // The delay is far longer than the five frames of 1/45 second, so X stays queued between B and
    // C.
    Engine::MainThread::PostDelayed(1000, task('X'));  // never due: keeps its place behind
    Engine::MainThread::Post(task('C'));
    while (frame(p)) {
    }
    // A, B and C are all due before frame 1. The tape lets none through until frame 3, which takes
    // A; frame 4 takes two, B and then C, passing over X without counting it.
    EXPECT_EQ(ran, (std::vector<std::pair<char, int64_t>>{{'A', 3}, {'B', 4}, {'C', 4}}));
    EXPECT_TRUE(p.Verify()) << p.Error();
    // The one left is X. A task that is not due does not make Verify fail.
    EXPECT_EQ(Engine::MainThread::PendingCount(), 1u);
}

TEST_F(ReplayPlatformTest, ACompletionThatDoesNotComeStopsTheReplayAtItsFrame) {
    struct Case {
        const char* name;
        int posted;  // tasks posted before the first frame
        const char* error;
    } cases[] = {
        {"none of two", 0, "frame 2: 2 completion(s) ran here when recorded, 0 came"},
        {"one of two", 1, "frame 2: 2 completion(s) ran here when recorded, 1 came"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime for each case, so that a task left over from one is not counted in the next.
        Engine::ScopedRuntime fresh;
        ReplayTape t = tapeOf(4);
        t.completions = {{2, 2}};
        ReplayPlatform p(std::move(t));
        p.Attach();
        for (int i = 0; i < c.posted; ++i) Engine::MainThread::Post([] {});
        int frames = 0;
        while (frame(p)) ++frames;
        EXPECT_TRUE(p.Failed());
        // Frame 1 returns true and is counted. Frame 2 finds fewer than its two completions, so
        // frame() returns false and the loop ends with the count at 1, though the tape has four
        // steps.
        EXPECT_EQ(frames, 1) << "no frame runs after the one that differs";
        EXPECT_FALSE(p.Verify());
        EXPECT_EQ(p.Error(), c.error);
    }
}

TEST_F(ReplayPlatformTest, AnswersTheHostAsRecordedQuestionByQuestion) {
    ReplayTape t = tapeOf(1);
    // Each entry is a change: the number of the question, counted from 0, and the answer that
    // holds from there until the next entry. Questions 0 and 1 get the first answer, 2 the second,
    // 3 and 4 the third.
    t.network = {{0, NetworkReachability::ReachableViaLocalArea},
                 {2, NetworkReachability::NotReachable},
                 {3, NetworkReachability::ReachableViaCarrier}};
    t.ended = true;
    t.asks = 5;
    ReplayPlatform p(std::move(t));
    p.Attach();
    std::vector<NetworkReachability> answers;
    // All five are asked before the first frame: answers go by the number of the question, not by
    // the frame it falls in.
    for (int i = 0; i < 5; ++i) answers.push_back(Engine::Host::InternetReachability());
    EXPECT_EQ(answers, (std::vector<NetworkReachability>{NetworkReachability::ReachableViaLocalArea,
                                                         NetworkReachability::ReachableViaLocalArea,
                                                         NetworkReachability::NotReachable,
                                                         NetworkReachability::ReachableViaCarrier,
                                                         NetworkReachability::ReachableViaCarrier}))
        << "the live answer (forced online) is not what counts";
    while (frame(p)) {
    }
    EXPECT_TRUE(p.Verify()) << p.Error();
    // The last recorded answer was the carrier, so local area here can only be the live one that
    // SetUp forced.
    EXPECT_EQ(Engine::Host::InternetReachability(), NetworkReachability::ReachableViaLocalArea)
        << "after the replay the host answers live again";
}

TEST_F(ReplayPlatformTest, AskingTheHostOtherwiseThanRecordedIsAnError) {
    ReplayTape t = tapeOf(1);
    t.ended = true;
    t.asks = 2;
    ReplayPlatform p(std::move(t));
    p.Attach();
    (void)Engine::Host::InternetReachability();
    while (frame(p)) {
    }
    EXPECT_FALSE(p.Verify());
    // The tape's total is two and the game asked once. Even with no recorded change to give a
    // different answer, the count alone makes the replay fail.
    EXPECT_EQ(p.Error(), "frame 1: the game asked for the network 1 times, 2 when recorded");
}

TEST_F(ReplayPlatformTest, ActionsComeAtTheirTurnAndAnOverlayPressNeedsAShownOverlay) {
    ReplayTape t = tapeOf(3);
    // An action's frame is the last one run before it. Pump at 0 therefore comes before frame 1,
    // Step at 1 right after frame 1, and Pump at 1 later still, before frame 2.
    auto action = [](int64_t frame, ReplayAction::Phase phase, ReplayAction::Kind kind) {
        ReplayAction a;
        a.frame = frame;
        a.phase = phase;
        a.kind = kind;
        return a;
    };
    ReplayAction down = action(0, ReplayAction::Phase::Pump, ReplayAction::Kind::Down);
    down.position = {10, 20};
    ReplayAction ads = action(1, ReplayAction::Phase::Step, ReplayAction::Kind::Command);
    ads.name = "ads";
    ads.word = "watch";
    ReplayAction screen = action(1, ReplayAction::Phase::Pump, ReplayAction::Kind::Screen);
    screen.screen = {300, 600, 100};
    ReplayAction close = action(2, ReplayAction::Phase::Pump, ReplayAction::Kind::Overlay);
    close.name = "close";
    // The list is in the order of play: within one frame number, the Step action stands before the
    // Pump one.
    t.actions = {down, ads, screen, close};
    ReplayPlatform p(std::move(t));
    std::vector<std::string> commands;
    // The handler is found by the action's name, and the action's word reaches it in the
    // ScriptCommand.
    p.SetHandler("ads", [&](const Engine::ScriptCommand& c) { commands.push_back(c.word); });
    p.Attach();
    EXPECT_EQ(Engine::Screen::Width(), 540) << "the recorded screen from the start";

    ASSERT_TRUE(frame(p));
    EXPECT_TRUE(Engine::Input::GetPointerDown()) << "the press before frame 1 lands in it";
    EXPECT_EQ(Engine::Input::PointerPosition().x, 10.0f);
    EXPECT_EQ(commands, std::vector<std::string>{"watch"}) << "the script's turn after frame 1";
    EXPECT_EQ(Engine::Screen::Width(), 540);
    ASSERT_TRUE(frame(p));
    EXPECT_EQ(Engine::Screen::Width(), 300) << "the back end's turn before frame 2";
    // The close is due in the pump after frame 2. No overlay was ever set, so the third call
    // fails, and the error names frame 2, the last one that ran.
    EXPECT_FALSE(frame(p));
    EXPECT_TRUE(p.Failed());
    EXPECT_EQ(p.Error(), "frame 2: the recorded press \"close\" on the overlay finds none shown");
}

// No handler is set for "teleport". Skipping the command would let the game run on without
// something the record had done, so the replay stops instead.
TEST_F(ReplayPlatformTest, ACommandThisGameDoesNotKnowStopsTheReplay) {
    ReplayTape t = tapeOf(2);
    ReplayAction a;
    a.frame = 1;
    a.kind = ReplayAction::Kind::Command;
    a.name = "teleport";
    t.actions = {a};
    ReplayPlatform p(std::move(t));
    p.Attach();
    while (frame(p)) {
    }
    EXPECT_FALSE(p.Verify());
    EXPECT_EQ(p.Error(), "frame 1: the recorded command \"teleport\" is not one this game knows");
}

}  // namespace
