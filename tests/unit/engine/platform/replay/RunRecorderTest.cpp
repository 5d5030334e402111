// The recorder writes what reaches the engine from outside, at its frame and turn, in the
// format the replay reads; the bot's input and anything after the end stay out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/replay/ReplayTape.h"
#include "engine/platform/replay/RunRecorder.h"

namespace {

namespace fs = std::filesystem;
using Engine::ReplayAction;

// Counts the calls that get through RecordingOverlay, so the test can tell that a recorded press
// is also passed on. Showing() is fixed to true, which keeps the panel open for the whole test.
struct CountingOverlay : Engine::Overlay {
    int closes = 0, clicks = 0, backs = 0;
    bool interactive = false;
    bool Showing() const override { return true; }
    void Describe(Engine::OverlayView&) const override {}
    void Close() override { ++closes; }
    void Click() override { ++clicks; }
    void Back() override { ++backs; }
    void SetInteractive(bool i) override { interactive = i; }
};

// Gives each test a fresh runtime with a known network answer and screen size, plus a file of its
// own that TearDown removes. Tests drive the engine through frame() and read the result back with
// written().
class RunRecorderTest : public ::testing::Test {
  protected:
    Engine::ScopedRuntime runtime;  // a clean engine
    void SetUp() override {
        // Fixes the answer to the first network question, so the recording does not depend on the
        // machine's real connection.
        Engine::Host::ForceOnline(true);
        Engine::Screen::SetSize(540, 960, 160);
        // One file per process and test: ctest runs the tests of this fixture side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        file =
            fs::temp_directory_path() / ("catroad-recorder-" + std::to_string(getpid()) + "-" +
                                         test->test_suite_name() + "." + test->name() + ".replay");
    }
    void TearDown() override { fs::remove(file); }
    // Reads the file byte for byte; a file that does not exist gives an empty string. Call it
    // after Finish(), since the recorder's lines are buffered until then.
    std::string written() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the start of one engine frame. FrameStep comes first so that completions run by
    // RunPending already belong to the new frame: two callbacks posted before the first frame are
    // recorded as frame 1, count 2.
    static void frame(Engine::RunRecorder& rec, float dt) {
        rec.FrameStep(dt);
        Engine::Time::BeginFrame(dt);
        Engine::MainThread::RunPending();
        Engine::Input::BeginFrame();
    }
    fs::path file;
};

// Walks through two frames and mixes events that must be recorded with ones that must not, then
// parses the file and compares it with what was done. Events before the first FrameStep belong to
// frame 0.
TEST_F(RunRecorderTest, WritesEachOutsideEventAtItsFrameAndTurn) {
    Engine::RunRecorder rec;
    std::string why;
    ASSERT_TRUE(rec.AddOutput(file, why)) << why;
    CountingOverlay panel;
    // Wraps the panel: calls go through the wrapper to be written down and then on to the panel,
    // so the test closes the wrapper and not the panel.
    Engine::RecordingOverlay overlay(panel, rec);
    rec.Start(42, true, {{"lang", "en"}});

    Engine::Input::QueuePointerMove({3, 4});  // the back end, before the first frame
    Engine::MainThread::Post([] {});
    Engine::MainThread::Post([] {});
    frame(rec, 0.02f);
    (void)Engine::Host::InternetReachability();
    (void)Engine::Host::InternetReachability();  // unchanged: no line
    Engine::ScriptCommand tap;
    tap.verb = "tap";
    tap.word = "BtAgree";
    // Between Command and CommandDone only the command itself is written, not the input it causes.
    // Recording both would release the pointer twice on replay.
    rec.Command(tap);
    Engine::Input::QueuePointerUp({7, 7});  // the command's own: it runs again on replay
    rec.CommandDone();
    Engine::Input::QueuePointerDown({5, 6});  // the script's press
    rec.PauseInput(true);
    Engine::Input::QueuePointerUp({5, 6});  // the bot's: played again by the bot itself
    rec.PauseInput(false);
    // Ends the step part of frame 1. The pointer press before it is recorded in phase Step; the
    // close, key and resize after it are phase Pump, still at frame 1 because frame 2 has not
    // begun.
    rec.EndFrame();
    overlay.Close();
    Engine::Input::QueueKey(Engine::Key::Space, true);
    Engine::Screen::SetSize(600, 1000, 200);
    frame(rec, 0.03125f);
    // Changes the answer for the third question, so it gets a line of its own, with ask number 2
    // counted from 0.
    Engine::Host::ForceOnline(false);
    (void)Engine::Host::InternetReachability();
    rec.EndFrame();
    rec.Finish();
    const std::string text = written();
    Engine::Input::QueuePointerDown({1, 1});  // after the end: not watched any more
    Engine::MainThread::Post([] {});
    Engine::MainThread::RunPending();
    (void)Engine::Host::InternetReachability();
    // A second Finish must add nothing to the file, not even another end line.
    rec.Finish();
    EXPECT_EQ(written(), text);
    EXPECT_EQ(panel.closes, 1) << "the press still reaches the overlay";

    const Engine::ParsedReplay p = Engine::ParseReplay(text);
    ASSERT_TRUE(p.tape) << p.error << "\n" << text;
    const Engine::ReplayTape& t = *p.tape;
    EXPECT_EQ(t.seed, 42u);
    EXPECT_TRUE(t.interactive);
    EXPECT_EQ(t.screen, (Engine::ReplayScreen{540, 960, 160}));
    EXPECT_EQ(t.options.value("lang", ""), "en");
    // Compared exactly, not within a tolerance: 0.02f has no exact binary form, so the text must
    // carry enough digits to give back the same float.
    EXPECT_EQ(t.steps, (std::vector<float>{0.02f, 0.03125f}));
    // Each pair is the frame and how many completions ran in it.
    EXPECT_EQ(t.completions, (std::vector<std::pair<int64_t, size_t>>{{1, 2}}));
    // Three questions make two entries: asks 0 and 1 got the same answer and share the first, ask
    // 2 differs. The total below still counts all three, but not the one asked after Finish.
    ASSERT_EQ(t.network.size(), 2u);
    EXPECT_EQ(t.network[0].ask, 0);
    EXPECT_EQ(t.network[0].answer, Engine::NetworkReachability::ReachableViaLocalArea);
    EXPECT_EQ(t.network[1].ask, 2);
    EXPECT_EQ(t.network[1].answer, Engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.asks, 3);

    using K = ReplayAction::Kind;
    using P = ReplayAction::Phase;
    // The expected actions in file order. Neither pointer release is here: one belonged to the tap
    // command, the other came while input was paused.
    const struct {
        K kind;
        P phase;
        int64_t frame;
    } want[] = {{K::Move, P::Pump, 0},    {K::Tap, P::Step, 1}, {K::Down, P::Step, 1},
                {K::Overlay, P::Pump, 1}, {K::Key, P::Pump, 1}, {K::Screen, P::Pump, 1}};
    // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
    ASSERT_EQ(t.actions.size(), std::size(want)) << text;
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.actions[i].kind, want[i].kind);
        EXPECT_EQ(t.actions[i].phase, want[i].phase);
        EXPECT_EQ(t.actions[i].frame, want[i].frame);
    }
    EXPECT_EQ(t.actions[0].position.x, 3.0f);
    EXPECT_EQ(t.actions[1].name, "BtAgree");
    EXPECT_EQ(t.actions[2].position.y, 6.0f);
    EXPECT_EQ(t.actions[3].name, "close");
    EXPECT_EQ(t.actions[5].screen, (Engine::ReplayScreen{600, 1000, 200}));
}

TEST_F(RunRecorderTest, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
    Engine::RunRecorder rec;
    std::string why;
    // The parent folder does not exist, so the file cannot be created; the refused output must not
    // be counted by HasOutput either.
    EXPECT_FALSE(rec.AddOutput(fs::temp_directory_path() / "no-such-folder-xyz" / "r.replay", why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(rec.HasOutput());
}

// Recording is on in every window: a frame with its step, input and network
// questions allocates nothing (lines are formatted on the stack into a buffered file).
TEST_F(RunRecorderTest, AFrameOfRecordingAllocatesNothing) {
    // Without the hook the counter has nothing to count, and a difference of zero would prove
    // nothing.
    if (!Engine::AllocCounter::Installed()) GTEST_SKIP() << "allocation hook not linked";
    Engine::RunRecorder rec;
    std::string why;
    ASSERT_TRUE(rec.AddOutput(file, why)) << why;
    rec.Start(1, true, nlohmann::json::object());
    // One frame runs before the count is taken, so allocations made only on first use stay out of
    // it.
    frame(rec, 0.02f);
    const uint64_t before = Engine::AllocCounter::Allocations();
    for (int i = 0; i < 200; ++i) {
        Engine::Input::QueuePointerMove({1.5f, static_cast<float>(i)});
        frame(rec, 0.0222f);
        // Flips the answer on each pass, so network lines really are written instead of being
        // skipped as unchanged.
        Engine::Host::ForceOnline(i % 2 == 0);
        (void)Engine::Host::InternetReachability();
        Engine::Input::QueuePointerDown({2, 3});
        Engine::Input::QueuePointerUp({2, 3});
        Engine::Input::QueueKey(Engine::Key::Space, i % 2 == 0);
        Engine::Input::QueueScroll(1);
        rec.EndFrame();
    }
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u);
    rec.Finish();
    // The recording must also be readable, not just free of allocations.
    ASSERT_TRUE(Engine::ParseReplay(written()).tape);
}

// The services ask the host from their own thread: every question is counted once and the
// changes come out in question order, whichever thread asked.
class ThreadedRunRecorder : public RunRecorderTest {};

TEST_F(ThreadedRunRecorder, QuestionsFromTwoThreadsAreCountedOnceAndInOrder) {
    Engine::RunRecorder rec;
    std::string why;
    ASSERT_TRUE(rec.AddOutput(file, why)) << why;
    rec.Start(1, false, nlohmann::json::object());
    rec.FrameStep(0.02f);
    constexpr int ASKS = 2000;
    std::thread other([] {
        for (int i = 0; i < ASKS; ++i) (void)Engine::Host::InternetReachability();
    });
    for (int i = 0; i < ASKS; ++i) {
        // Offline at i = 0, 3, 6 and so on, online in between. This thread alone therefore sees
        // offline, online, offline by i = 3, which is enough for the more than two changes
        // expected below.
        Engine::Host::ForceOnline(i % 3 != 0);
        (void)Engine::Host::InternetReachability();
    }
    // Joined before Finish, so that all 4000 questions are asked while the recorder is still
    // watching.
    other.join();
    rec.Finish();
    const Engine::ParsedReplay p = Engine::ParseReplay(written());
    ASSERT_TRUE(p.tape) << p.error;
    EXPECT_EQ(p.tape->asks, 2 * ASKS);
    EXPECT_GT(p.tape->network.size(), 2u);
}

}  // namespace
