// --record and --replay through the real binary: a recorded headless run played back gives
// the same trace line for line and leaves the same saved progress; a damaged or foreign
// record, or one the run does not follow, ends with the reason and no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

// One command per line, run in order. The first-start case searches the record for a BtYes tap, an
// autoplay command, the switch to offline and a pointer press, so an edit here must keep steps
// that produce them.
const char* FIRST_START =
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 1.2\n"
    "autoplay perfect\n"
    "wait 3\n"
    "autoplay miss\n"  // a fall
    "wait 2.5\n"
    "autoplay off\n"
    "wait 2\n"
    "tap BtYes\n"  // the continue video, watched
    "wait 7\n"
    "net offline\n"  // the stage clear's interstitial finds no network
    "hold 0.6\n"
    "wait 3\n"
    "net online\n"
    "press\n"
    "release\n"
    "wait 2\n";

// The strings hold whole files, read after the child has ended. ReadFile gives an empty string for
// a file it cannot open, so a test must check for content before it compares two of them.
struct Recorded {
    GameTest::GameRun run;
    std::string trace, record, store;
};

// Expects `dir` to exist already, because the script is written before anything creates a folder.
// Everything the run leaves stays under `dir`, where replay() and the tests find it by the same
// fixed names.
Recorded record(const fs::path& dir, const std::string& script,
                const std::vector<std::string>& extra) {
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the child starts.
    std::ofstream(dir / "script.txt") << script;
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  (dir / "data").string(),
                                  "--script",
                                  (dir / "script.txt").string(),
                                  "--trace",
                                  (dir / "trace.jsonl").string(),
                                  "--record",
                                  (dir / "run.replay").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Recorded r;
    // After 120 seconds of real time the child is killed and exitCode stays -1, which the callers'
    // check for 0 catches.
    r.run = GameTest::RunGame(args, dir / "logs", 120);
    r.trace = GameTest::ReadFile(dir / "trace.jsonl");
    r.record = GameTest::ReadFile(dir / "run.replay");
    r.store = GameTest::ReadFile(dir / "data" / "prefs.txt");
    return r;
}

// Passes no seed, script or ads option, so the run has only the record to follow. Trace and logs
// get names of their own, which keeps the recording's files intact for the comparison.
GameTest::GameRun replay(const fs::path& record, const fs::path& dir,
                         std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--replay", record.string(), "--trace",
                                  (dir / "replay.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return GameTest::RunGame(args, dir / "replay-logs", 120);
}

// A plain substring search without JSON parsing: fragments must match the spacing and key order of
// the written text exactly.
bool has(const std::string& text, const char* fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST(Replay, ARecordedRunPlaysBackLineForLine) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool earlierProgress;  // a first run leaves progress that the recorded one starts from
    } cases[] = {
        {"first start: taps, a fall bought back with a video, offline and back",
         {"--seed", "5", "--ads", "watch"},
         false},
        {"saved progress, the random bot and interstitials",
         {"--seed", "11", "--autoplay", "random", "--pref", "userAgree=1", "--pref",
          "userNowStageNo=49"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTest::TempDir dir("replay");
        // Uses the same data folder that record() passes on, so the recorded run finds this
        // progress when it starts.
        if (c.earlierProgress) {
            GameTest::GameRun first = GameTest::RunGame(
                {"--headless", "--seed", "2", "--autoplay", "perfect", "--seconds", "20", "--pref",
                 "userAgree=1", "--data-dir", (dir.Path() / "data").string()},
                dir.Path() / "first-logs", 120);
            ASSERT_EQ(first.exitCode, 0) << first.err;
        }
        // With earlier progress the script only waits, and the play comes from the autoplay option
        // in `extra`.
        const Recorded r =
            record(dir.Path(), c.earlierProgress ? "wait 30\n" : FIRST_START, c.extra);
        ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
        ASSERT_FALSE(r.trace.empty());
        // Comparing two booleans checks both directions: the fragment must be there for a first
        // start and absent when an earlier run left progress.
        EXPECT_EQ(has(r.record, "\"store\":\"\""), !c.earlierProgress);
        if (!c.earlierProgress) {
            for (const char* kind : {"\"tap\":\"BtYes\"", "\"cmd\":\"autoplay\"",
                                     "\"net\":\"offline\"", "\"in\":\"down\"", "\"done\":"})
                EXPECT_TRUE(has(r.record, kind)) << kind;
        }

        // A new folder is needed, since a replay refuses a data folder that already holds
        // progress.
        const fs::path data = dir.Path() / "replay-data";
        const GameTest::GameRun played =
            replay(dir.Path() / "run.replay", dir.Path(), {"--data-dir", data.string()});
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(played.err, "");
        const std::string again = GameTest::ReadFile(dir.Path() / "replay.jsonl");
        // Compares the whole text, so a single changed value, or two events in another order,
        // fails.
        EXPECT_EQ(again, r.trace) << "diff " << (dir.Path() / "trace.jsonl") << " "
                                  << (dir.Path() / "replay.jsonl");
        EXPECT_EQ(GameTest::ReadFile(data / "prefs.txt"), r.store) << "the progress it leaves";
    }
}

TEST(Replay, ABadRecordEndsWithTheReasonAndNoCrash) {
    GameTest::TempDir dir("replay-bad");
    // One good recording is the source for the damaged ones; each differs from it by one edit, so
    // the error can be traced to that edit.
    const Recorded good = record(dir.Path(), "wait 2.5\ntap BtAgree\nwait 1\n", {"--seed", "4"});
    ASSERT_EQ(good.run.exitCode, 0) << good.run.err;
    const size_t done = good.record.find("\"done\":1}");
    ASSERT_NE(done, std::string::npos) << good.record;
    std::string moreDone = good.record;
    // Both texts are 9 characters long, so the line stays well formed and only the count changes,
    // from 1 to 3.
    moreDone.replace(done, 9, "\"done\":3}");
    std::string unknownVerb = good.record;
    const size_t tap = unknownVerb.find("\"tap\":\"BtAgree\"");
    ASSERT_NE(tap, std::string::npos);
    // Replaces the 15 characters of the tap with a well-formed command, so the record still loads
    // and the run stops later, with 4 instead of 2.
    unknownVerb.replace(tap, 15, "\"cmd\":\"warp\"");
    // The cut point depends on the record's length, so the table expects just "line " without a
    // number.
    const std::string cut = good.record.substr(0, good.record.size() / 2);
    fs::create_directories(dir.Path() / "full");
    std::ofstream(dir.Path() / "full" / "prefs.txt") << "1\n";

    // Exit code 2 means the record or data folder was refused at the start, 4 that the run
    // departed from its record.
    struct Case {
        const char* name;
        // A std::string can hold zero bytes; the binary case passes its length, 10, because a
        // plain literal would end at the first zero.
        std::string text;  // written to the record file, unless `path` is given
        // Relative to the test's folder, so "." is that folder itself.
        const char* path;
        std::vector<std::string> extra;
        int exitCode;
        const char* error;
    } cases[] = {
        {"missing", "", "no-such.replay", {}, 2, "cannot read"},
        {"a folder", "", ".", {}, 2, "cannot read"},
        {"empty", "", nullptr, {}, 2, "the file is empty"},
        {"a trace, not a record",
         good.trace,
         nullptr,
         {},
         2,
         "line 1: this is not a catroad replay"},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         nullptr,
         {},
         2,
         "line 1:"},
        {"cut in the middle of a line", cut, nullptr, {}, 2, "line "},
        {"a completion that never comes",
         moreDone,
         nullptr,
         {},
         4,
         "the run differs from its record: frame "},
        {"a command this game does not know",
         unknownVerb,
         nullptr,
         {},
         4,
         "the recorded command \"warp\""},
        {"a data folder with progress in it",
         good.record,
         nullptr,
         {"--data-dir", (dir.Path() / "full").string()},
         2,
         "is not empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir.Path() / "case.replay";
        if (c.path)
            file = dir.Path() / c.path;
        else
            std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const GameTest::GameRun run = replay(file, dir.Path(), c.extra);
        // A timeout also ends in a signal, SIGKILL, so timedOut below tells a hang from a crash.
        EXPECT_EQ(run.signal, 0);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(has(run.err, c.error)) << run.err;
    }
    EXPECT_EQ(GameTest::ReadFile(dir.Path() / "full" / "prefs.txt"), "1\n") << "left as it was";
}

}  // namespace
