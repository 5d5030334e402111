// Broken outside input, run through the real game headless: a stage file, the configuration
// asset, the remote values, the store's file, the data folder and the media files. Each
// time the game exits normally, names the problem in one error line, and plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/headless/Script.h"
#include "engine/prefs/PersistentStore.h"
#include "scenario/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Runs the real game as a child process on damaged or unusual files and options, and judges it by
// its exit code, its error output and the JSON trace it writes. In the headless tests Play builds
// the command line, runs the game and gathers trace and error lines into a Played, which
// ExpectPlays and the test then check. The fixture's folder, its copy of the resources and its
// data folder are shared by the cases of a test, so a loop resets whatever an earlier case may
// have changed. The last two tests need a real window and open it on a PrivateX display, or skip.
struct Played {
    GameTest::GameRun run;
    std::vector<nlohmann::json> trace;
    std::vector<std::string> errors;  // texts of the error lines in the trace

    // Builds a new vector on each call. Store the result before taking begin() and end(), as
    // ExpectPlays does; iterators from two calls belong to different vectors.
    std::vector<nlohmann::json> Events(std::string_view ev) const {
        return GameTest::EventsOf(trace, ev);
    }
    // Counts lines, not occurrences: a line that has the words twice counts once. The match is
    // case-sensitive.
    int ErrorsMentioning(std::string_view what) const {
        return static_cast<int>(std::count_if(errors.begin(), errors.end(), [&](const auto& e) {
            return e.find(what) != std::string::npos;
        }));
    }
    // For failure messages only, so that a wrong count shows which lines were there.
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : errors) all += "\n  " + e;
        return all.empty() ? " (none)" : all;
    }
};

// Binary mode and a string_view keep NULs and line ends as given, which the garbage cases rely on.
// The temporary stream closes within the statement, so the game never meets a half-written file.
void writeFile(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Goes through the game's own serializer, so the result is a store the game accepts, checksum
// included, until a test damages it.
std::string storeFile(const Engine::PersistentStore::Values& values) {
    return Engine::PersistentStore::Serialize(values);
}

class BadInput : public ::testing::Test {
  protected:
    // A copy of the built resources that a test may break.
    const fs::path& Resources() {
        // An empty path means "no copy yet". A test that deletes the folder must clear `resources`
        // too, or this keeps returning a folder that is gone.
        if (resources.empty()) {
            resources = dir.Path() / "resources";
            fs::copy(fs::path(CATROAD_BINARY_DIR) / "resources", resources,
                     fs::copy_options::recursive);
        }
        return resources;
    }
    fs::path DataDir() const { return dir.Path() / "data"; }
    // Goes through Resources(), so asking for the path also makes the copy if there is none.
    fs::path StageFile(int id) {
        return Resources() / "StageDataCsv" / fmt::format("stage_csv_{}", id);
    }

    // Plays with the perfect bot for `seconds`, terms agreed unless the store says otherwise.
    Played Play(std::vector<std::string> extra = {}, double seconds = 25,
                std::string dataDir = {}) {
        // Each run gets its own trace file: a run that dies before writing one cannot be judged by
        // the trace of the run before it.
        const fs::path trace = dir.Path() / fmt::format("trace-{}.jsonl", runs++);
        std::vector<std::string> args = {"--headless",
                                         "--resources",
                                         Resources().string(),
                                         "--data-dir",
                                         dataDir.empty() ? DataDir().string() : dataDir,
                                         "--seed",
                                         "3",
                                         "--autoplay",
                                         "perfect",
                                         "--seconds",
                                         fmt::format("{}", seconds),
                                         "--trace",
                                         trace.string()};
        // Extra options go last. The miss bot test passes a second --autoplay this way and counts
        // on it overriding "perfect" above.
        args.insert(args.end(), extra.begin(), extra.end());
        Played p;
        if (beforeExec.empty()) {
            p.run = GameTest::RunGame(args, dir.Path() / "log", 120);
        } else {
            // The shell's own process id is the game's after exec.
            std::vector<std::string> shell = {"-c", beforeExec + " && exec \"$0\" \"$@\"",
                                              CATROAD_EXE};
            // After `-c` and its command the shell takes the next word as $0 and the rest as "$@",
            // here the game and its options. Passed that way they need no quoting, even with
            // spaces in a path.
            shell.insert(shell.end(), args.begin(), args.end());
            GameTest::GameProcess game;
            if (game.StartProgram("sh", shell, dir.Path() / "log")) p.run = game.Wait(120);
        }
        p.trace = GameTest::ReadTrace(trace);
        // value() with a default lets an event without the field fall through instead of throwing.
        for (const auto& e : p.Events("log"))
            if (e.value("level", "") == "error") p.errors.push_back(e.value("text", ""));
        return p;
    }

    // Exit code 0, play reached, landings made and judged.
    static void ExpectPlays(const Played& p, int landings = 3) {
        // The checks are EXPECTs, so one bad run reports everything that is wrong with it, and the
        // caller's own checks still run.
        EXPECT_EQ(p.run.exitCode, 0) << p.run.err;
        EXPECT_FALSE(p.run.timedOut);
        const auto states = p.Events("state");
        EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) {
            return s.value("to", "") == "Wait";
        })) << "never reached Wait";
        EXPECT_FALSE(p.Events("stage").empty());
        const auto l = p.Events("landing");
        // Only landings with success true count. A game that starts but whose bot misses each jump
        // would still fail here.
        EXPECT_GE(static_cast<int>(std::count_if(
                      l.begin(), l.end(), [](const auto& e) { return e.value("success", false); })),
                  landings);
    }

    GameTest::TempDir dir{"badinput"};
    // Empty until Resources() has made the copy.
    fs::path resources;
    // Number of the next trace file.
    int runs = 0;
    std::string beforeExec;  // a shell command run just before the game, in its process
};

// ---- stage files --------------------------------------------------------------------

struct StageCase {
    const char* name;
    // Gets the path of stage 1's file in a fresh copy of the resources and may rewrite, remove or
    // replace it.
    std::function<void(const fs::path&)> breakFile;
    const char* problem;  // what the error line says
};

// Makes rows that are each valid, numbered from 0: rows(2) is "0,L,1,No,No" and "1,L,1,No,No".
// With rows(31) only the number of rows is wrong, one over the limit of 30.
std::string rows(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += fmt::format("{},L,1,No,No\n", i);
    return text;
}

TEST_F(BadInput, BrokenStageFileIsNamedOnceAndAnotherLayoutIsPlayed) {
    const StageCase cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }, "not found"},
        {"empty", [](const fs::path& f) { writeFile(f, ""); }, "0 rows"},
        {"truncated", [](const fs::path& f) { writeFile(f, "0,L,1,No,No\n1,L,1,No,No\n2,M,"); },
         "3 columns"},
        {"garbage",
         [](const fs::path& f) {
             // Looks random but is the same on each run: 7, 138, 13, 144 and so on. As 131 is odd,
             // 256 steps go through all byte values, so NULs, commas and newlines are among them.
             std::string junk;
             for (int i = 0; i < 2000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
             writeFile(f, junk);
         },
         "a row needs 5"},
        {"not numbers", [](const fs::path& f) { writeFile(f, "0,L,1,No,No\nx,L,one,No,No\n"); },
         "BlockNo \"x\""},
        {"over the block pools", [](const fs::path& f) { writeFile(f, rows(31)); }, "at most 30"},
        {"a crossing longer than any road",
         [](const fs::path& f) { writeFile(f, "0,L,1,No,No\n1,L,40,No,No\n2,L,1,No,No\n"); },
         "at most 12 long"},
        // Read whole, 30 MB of newlines took gigabytes and seconds.
        {"30 MB of newlines", [](const fs::path& f) { writeFile(f, std::string(30 << 20, '\n')); },
         "larger than 262144 bytes"},
        {"a fifo",
         [](const fs::path& f) {
             // mkfifo fails on a path that exists, so the file goes first. Nothing ever writes to
             // this FIFO: a plain blocking open for reading would hang the game until the time
             // limit.
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "not found"},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress saved by the case before could start this run on a later stage, while the
        // checks below expect stage 1.
        fs::remove_all(DataDir());
        // The order matters: delete the copy while `resources` still names it, then clear the
        // path, so that StageFile(1) below copies everything afresh. Changing only the one file
        // back would not do after the FIFO case, which leaves no regular file there.
        fs::remove_all(Resources());
        resources.clear();
        c.breakFile(StageFile(1));
        const Played p = Play({"--pref", "userAgree=1"});
        ExpectPlays(p);
        // With exactly one error in total, the two counts after it must both refer to that line,
        // so it names the file and the problem together.
        EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning("StageDataCsv/stage_csv_1"), 1) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning(c.problem), 1) << p.AllErrors();
        const auto stages = p.Events("stage");
        ASSERT_FALSE(stages.empty());
        // The layout comes from elsewhere, but the stage number the player is on must not change.
        EXPECT_EQ(stages.front().value("no", 0), 1);
        EXPECT_GE(stages.front()["blocks"].size(), 2u);
    }
}

TEST_F(BadInput, StageFileBrokenForEveryRebuildIsNamedOnlyOnce) {
    // The miss bot declines each continue, so stage 3 is built again and again.
    fs::remove(StageFile(3));
    const Played p =
        Play({"--pref", "userAgree=1", "--pref", "userNowStageNo=3", "--autoplay", "miss"}, 30);
    // ExpectPlays does not fit here: it asks for successful landings, and this bot is told to
    // miss.
    EXPECT_EQ(p.run.exitCode, 0) << p.run.err;
    const auto stages = p.Events("stage");
    // Three or more builds of the same stage set against a single error show that the message is
    // not repeated for each build.
    EXPECT_GE(stages.size(), 3u);
    for (const auto& s : stages) EXPECT_EQ(s.value("no", 0), 3);
    EXPECT_GE(p.Events("landing").size(), 3u);
    EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
}

// ---- command line ----------------------------------------------------------------------

// Options that would wipe the store, read without end or never finish are errors before
// anything starts: exit 2 at once, one line naming the problem, the data folder untouched.
TEST_F(BadInput, CommandLineFootgunsAreErrorsThatTouchNothing) {
    // Beside the data folder, not in it, since the loop deletes the data folder before each case.
    const fs::path work = dir.Path() / "cli";
    fs::create_directories(work / "folder");
    ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0600), 0);
    // Writes the script and returns its path. The calls sit in the initializer of `cases`, so all
    // the scripts exist before the first run.
    auto script = [&](const std::string& name, const std::string& text) {
        writeFile(work / name, text);
        return (work / name).string();
    };
    // The cases build their trace paths from this. One goes through "/../data/", which names the
    // same folder in other words, so comparing the start of the text would not be enough to refuse
    // it.
    const std::string data = DataDir().string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"trace over the store", {"--trace", data + "/prefs.txt"}, "inside the data folder"},
        {"trace over a record, by a detour",
         {"--trace", data + "/../data/analytics.jsonl"},
         "inside the data folder"},
        {"trace into a new file of the folder",
         {"--trace", data + "/new.jsonl"},
         "inside the data"},
        {"script from an endless device", {"--script", "/dev/zero"}, "not a regular file"},
        {"script that is a folder", {"--script", (work / "folder").string()}, "not a regular file"},
        {"script that is a fifo", {"--script", (work / "fifo").string()}, "not a regular file"},
        {"script over the size cap",
         {"--script", script("big", std::string((1 << 20) + 1, '#'))},
         "larger than 1048576"},
        {"wait for ever", {"--script", script("huge", "wait 1e308\n")}, "line 1"},
        {"wait past the maximum", {"--script", script("hour", "press\nwait 3600.5\n")}, "line 2"},
        {"wait of infinity", {"--script", script("inf", "wait inf\n")}, "from 0 to 3600"},
    };
    // Values that differ from a fresh start, so a store that was reset, or written again with
    // other contents, cannot match these bytes.
    const std::string before =
        storeFile({{"userAgree", 1}, {"userHaveCoinNum", 329}, {"userNowStageNo", 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        writeFile(DataDir() / "prefs.txt", before);
        writeFile(DataDir() / "analytics.jsonl", "{}\n");
        // The five seconds give a run that wrongly gets past the option check an end of its own;
        // it then fails on the exit code instead of the time limit.
        std::vector<std::string> args = {"--headless", "--data-dir", data, "--seconds", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameTest::GameRun run = GameTest::RunGame(args, dir.Path() / "log", 30);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(GameTest::ReadFile(DataDir() / "prefs.txt"), before);
        EXPECT_EQ(GameTest::ReadFile(DataDir() / "analytics.jsonl"), "{}\n");
        // Matters for the case that traces to a new file: the path must be refused before the file
        // is opened, as opening it for writing would already create it.
        EXPECT_FALSE(fs::exists(DataDir() / "new.jsonl"));
    }
    // At the maximum a wait is still fine.
    const Engine::ParsedScript ok =
        Engine::ParseScript("wait 3600\nhold 0\n", Engine::ScriptSyntax());
    // Both ends of the range, 0 and 3600, are allowed. The message after << is evaluated only when
    // the check fails, so the error is not read when there is none.
    EXPECT_FALSE(ok.error) << ok.error->Text();
}

// ---- configuration asset and remote values ------------------------------------------

TEST_F(BadInput, BadConfigurationAssetIsNamedOnceAndPlayGoesOnWithoutAds) {
    struct Case {
        const char* name;
        const char* text;  // nullptr = the asset is missing
        const char* problem;
    };
    const Case cases[] = {
        {"missing", nullptr, "not found"},
        {"not JSON", "{ \"AdjustConfig\": { \"AppToken\": ", "not valid JSON"},
        {"not an object", "[1, 2, 3]", "top level"},
        {"a field of the wrong kind", R"({"MoPubConfig": {"StageClearInterstitialAdUnitId": 7}})",
         "must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        // No fresh copy is needed between cases: each one removes this file or replaces all of it,
        // and writeFile creates it again after the case that removed it.
        const fs::path asset = Resources() / "ApplicationConfig.Production.json";
        if (c.text)
            writeFile(asset, c.text);
        else
            fs::remove(asset);
        const Played p = Play({"--pref", "userAgree=1"});
        ExpectPlays(p);
        EXPECT_EQ(p.ErrorsMentioning("ApplicationConfig.Production"), 1) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning(c.problem), 1) << p.AllErrors();
        // No line is said twice: consequences are reported once, not per use.
        std::vector<std::string> sorted = p.errors;
        // Unlike the stage test this allows further errors, as a bad configuration can have
        // consequences elsewhere. Sorting puts equal lines side by side, where adjacent_find sees
        // them; end() means no line came twice.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << p.AllErrors();
    }
}

TEST_F(BadInput, MalformedRemoteValuesAreNamedOnceAndTheDefaultsStay) {
    struct Case {
        const char* name;
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"truncated", R"({"ad_border_stage_clear": 3, "ad_bor)", "not valid JSON"},
        {"garbage", "\x01\x02\xff\xfe not json at all", "not valid JSON"},
        {"an array", "[3, 2, 10]", "not an object"},
        {"a value that is a list", R"({"ad_border_continue": [1, 2]})", "ad_border_continue"},
        {"an empty key", R"({"": 1})", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        // Outside the data folder, so removing that folder leaves it alone; it is rewritten for
        // each case.
        const fs::path remote = dir.Path() / "remote.json";
        writeFile(remote, c.text);
        const Played p = Play({"--pref", "userAgree=1", "--remote-config", remote.string()});
        ExpectPlays(p);
        // One error in all, so the counts below show that the same line says "Remote config" and
        // names the problem or the key at fault.
        EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning("Remote config"), 1) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning(c.problem), 1) << p.AllErrors();
    }
}

// ---- the store's file and the data folder -------------------------------------------

TEST_F(BadInput, UnusableStoreFileIsMovedAsideWholeAndPlayStartsFresh) {
    const std::string good = storeFile({{"userAgree", 1}, {"userHaveCoinNum", 500}});
    struct Case {
        const char* name;
        std::string bytes;  // empty = a folder stands where the file belongs
        const char* problem;
    };
    std::string flipped = good;
    // Turns 500 into 900, still a well-formed number, so nothing but the checksum can tell that
    // the file was changed.
    flipped[flipped.find("500")] = '9';
    // The garbage case states its length, 16, because its bytes contain NULs, at which a plain C
    // string would end.
    const Case cases[] = {
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a store file"},
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"a changed value", flipped, "checksum"},
        {"another program's file", R"({"userHaveCoinNum": 500})", "not a store file"},
        {"a newer format", "#kvstore 2\nuserHaveCoinNum 500\n#crc32 00000000\n", "version"},
        {"a folder", "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        const fs::path file = DataDir() / "prefs.txt";
        if (c.bytes.empty())
            fs::create_directory(file);
        else
            writeFile(file, c.bytes);

        // The agreement has to come from the option, because whatever the damaged store held is
        // not to be used.
        const Played p = Play({"--pref", "userAgree=1"});
        ExpectPlays(p);
        EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning("Persistent store"), 1) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning(c.problem), 1) << p.AllErrors();
        // Nothing is lost: the old bytes sit next to the new store, which reads.
        const fs::path aside = DataDir() / "prefs.txt.corrupt-1";
        // The data folder was emptied just before, so the first file moved aside gets the number
        // 1. The rest of the case needs it, hence the ASSERT.
        ASSERT_TRUE(fs::exists(aside));
        // For the folder case there are no bytes to compare; that it was moved is all there is to
        // check.
        if (!c.bytes.empty()) {
            EXPECT_EQ(GameTest::ReadFile(aside), c.bytes);
        }
        Engine::PersistentStore::Values values;
        std::string error;
        // Reads the new store with the game's own parser, which shows that the game could save
        // again after moving the old one away.
        EXPECT_TRUE(Engine::PersistentStore::Parse(GameTest::ReadFile(file), values, error))
            << error;
        EXPECT_EQ(values["userAgree"], 1);
        const auto coins = p.Events("coins");
        ASSERT_FALSE(coins.empty());
        // The damaged stores held 500 coins, or 900 after the change. Starting from 0 shows that
        // no part of them was taken over.
        EXPECT_EQ(coins.front().value("have", -1), 0) << "the defaults apply";
    }
}

TEST_F(BadInput, FolderThatCannotBeWrittenKeepsWhatWasStoredAndSaysSoOnce) {
    // A folder where this process's temp file goes: every save fails, also for root.
    fs::create_directories(DataDir());
    // For process 4711 this makes the folder prefs.txt.tmp-4711/in-the-way. The single quotes
    // guard the path, and $$ stands outside them so that the shell expands it. The inner folder
    // keeps the outer one from being empty, so a simple remove or rename cannot clear it away. If
    // the store names its temp file differently, this blocks nothing and the test fails on the
    // error count.
    beforeExec = "mkdir -p '" + (DataDir() / "prefs.txt.tmp-").string() + "'$$/in-the-way";
    const std::string before =
        storeFile({{"userAgree", 1}, {"userHaveCoinNum", 777}, {"userNowStageNo", 2}});
    writeFile(DataDir() / "prefs.txt", before);

    // No --pref here: the agreement, the coins and the stage must all come from the file, which
    // shows that a folder that cannot be saved to is still read.
    const Played p = Play();
    ExpectPlays(p);
    const auto coins = p.Events("coins");
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins.front().value("have", -1), 777) << "the stored values load";
    const auto stages = p.Events("stage");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front().value("no", -1), 2);
    // One error after a single attempt to save would prove nothing about repeats.
    EXPECT_GE(p.Events("prefs").size(), 2u) << "the run must try to save more than once";
    EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
    EXPECT_EQ(p.ErrorsMentioning("cannot save"), 1) << p.AllErrors();
    // Byte for byte as before: a failed save must leave the last good store in place.
    EXPECT_EQ(GameTest::ReadFile(DataDir() / "prefs.txt"), before);
}

// Links and FIFOs planted in the data folder: nothing hangs, nothing outside the folder is
// written or made, each is named by one error, and play goes on without that file.
TEST_F(BadInput, LinksAndFifosInTheDataFolderAreRefusedWithOneErrorEach) {
    const fs::path outside = dir.Path() / "outside";
    fs::create_directories(outside);
    auto fifo = [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); };
    struct Case {
        const char* file;
        bool link;          // a link to a file outside, else a FIFO
        bool targetExists;  // the link's target is there already
        const char* error;  // what the one error line names
    } cases[] = {
        {"prefs.txt", false, false, "Persistent store"},
        {"analytics.jsonl", false, false, "Analytics: cannot write"},
        {"attribution.jsonl", false, false, "Attribution: cannot write"},
        {"analytics.jsonl", true, true, "Analytics: cannot write"},
        {"analytics.jsonl", true, false, "Analytics: cannot write"},
        {"attribution.jsonl", true, true, "Attribution: cannot write"},
        {"attribution.jsonl", true, false, "Attribution: cannot write"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} as a {}", c.file, c.link ? "link" : "fifo"));
        // Each case has a data folder of its own, so nothing is removed between them. The ++ here
        // means that data-0 goes with target-1, data-1 with target-2 and so on.
        const fs::path data = dir.Path() / fmt::format("data-{}", n++);
        fs::create_directories(data);
        const fs::path target = outside / fmt::format("target-{}", n);
        // Where the target is not made, the link below points at nothing. Opening such a link for
        // writing would normally create the file it names, outside the folder, which is what the
        // last check looks for.
        if (c.targetExists) writeFile(target, "theirs\n");
        if (c.link)
            fs::create_symlink(target, data / c.file);
        else
            fifo(data / c.file);
        // The explicit folder takes the place of DataDir(), which this test never uses.
        const Played p = Play({}, 25, data.string());
        ExpectPlays(p);
        EXPECT_EQ(p.errors.size(), 1u) << p.AllErrors();
        EXPECT_EQ(p.ErrorsMentioning(c.error), 1) << p.AllErrors();
        if (c.targetExists)
            EXPECT_EQ(GameTest::ReadFile(target), "theirs\n");
        else
            EXPECT_FALSE(fs::exists(target)) << "a file was made outside the data folder";
    }
}

TEST_F(BadInput, DataFolderThatIsAFilePlaysAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        fs::path dataDir;
    };
    // Used in two ways: as the data folder itself, and as the parent of one, where creating the
    // folder fails because a part of its path is a file.
    const fs::path file = dir.Path() / "a-file";
    const Case cases[] = {{"the folder is a file", file},
                          {"the folder is under a file", file / "data"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, "not a folder\n");
        const Played p = Play({"--pref", "userAgree=1"}, 25, c.dataDir.string());
        ExpectPlays(p);
        EXPECT_GE(p.Events("prefs").size(), 2u);
        EXPECT_EQ(GameTest::ReadFile(file), "not a folder\n");
        // Said, and not again at every save.
        EXPECT_GE(p.ErrorsMentioning("progress"), 1) << p.AllErrors();
        // More than one error is allowed, as several parts of the game write to this folder, but
        // none may be repeated.
        std::vector<std::string> sorted = p.errors;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << p.AllErrors();
    }
}

// ---- media --------------------------------------------------------------------------

TEST_F(BadInput, MissingSoundsTexturesAndFontsLeaveAQuietPlainGame) {
    struct Case {
        const char* name;
        std::vector<const char*> remove;  // folders under the resources
    };
    const Case cases[] = {
        {"no sound clips", {"Sound"}},
        {"no textures or meshes",
         {"Neko", "Road", "Block", "Coin", "Background", "Effect", "Ramp"}},
        {"no fonts", {"Font"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DataDir());
        // The case before removed other folders, so each case starts from a full copy; otherwise
        // the losses would add up.
        fs::remove_all(Resources());
        resources.clear();
        for (const char* folder : c.remove) fs::remove_all(Resources() / folder);
        const Played p = Play({"--pref", "userAgree=1"});
        ExpectPlays(p);
        // Headless, absent media must not give a single error. The window test below covers the
        // warnings, where the files are really loaded.
        EXPECT_TRUE(p.errors.empty()) << p.AllErrors();
        // The game still asks for its sounds; the sound layer stays quiet.
        EXPECT_FALSE(p.Events("sound").empty());
    }
}

// A private X server for a windowed run; not Ok() when Xvfb is missing or does not start.
class PrivateX {
  public:
    explicit PrivateX(const fs::path& logDir) : cacheHome(logDir / "cache") {
        // Parallel tests race for the same free number: the loser's Xvfb exits at once while
        // the winner's socket appears, so only a server of our own still running counts.
        for (int n = 170; n < 240 && !ok; ++n) {
            // Either trace marks the number as taken, by a running server or by one that was
            // killed and left its files behind.
            if (fs::exists(fmt::format("/tmp/.X{}-lock", n)) ||
                fs::exists(fmt::format("/tmp/.X11-unix/X{}", n)))
                continue;
            display = fmt::format(":{}", n);
            // Not being able to start the program at all means there is no Xvfb, which no other
            // number would change, so the search ends with `ok` still false.
            if (!server.StartProgram(
                    "Xvfb", {display, "-screen", "0", "720x1280x24", "-nolisten", "tcp"}, logDir))
                return;
            // Drops the colon: display ":170" has the socket X170.
            const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
            // Waits up to 200 times 25 ms, five seconds, and stops early when the server exits.
            for (int i = 0; i < 200 && !ok && server.Running(); ++i) {
                ok = fs::exists(socket);
                if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (ok) {
                // The socket may be the winner's while our own server is still on its way out. The
                // pause gives a losing server time to exit before Running() is asked again.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ok = server.Running();
            }
            if (!ok) {
                // Ends and collects this server before the same GameProcess is started again for
                // the next number.
                server.Kill();
                server.Wait(5);
            }
        }
    }
    // SIGTERM lets Xvfb remove its lock and socket; a killed one leaves them behind and the
    // display number looks taken to every later run on this machine.
    ~PrivateX() {
        server.Signal(SIGTERM);
        server.Wait(5);
    }
    bool Ok() const { return ok; }
    // The windowed game's environment: this display, software GL, no sound card, a cache
    // folder of its own (not the real home's); leak checks off for the GL and X libraries
    // (the headless runs check the game's own).
    std::vector<std::string> Env() const {
        return {"DISPLAY=" + display,          "SDL_VIDEODRIVER=x11",
                "LIBGL_ALWAYS_SOFTWARE=1",     "SDL_AUDIODRIVER=dummy",
                "ASAN_OPTIONS=detect_leaks=0", "XDG_CACHE_HOME=" + cacheHome.string()};
    }

  private:
    fs::path cacheHome;
    std::string display;
    GameTest::GameProcess server;
    // True only once the socket exists and our own server has outlived the pause.
    bool ok = false;
};

TEST_F(BadInput, MissingMediaInTheWindowWarnOncePerFileAndPlayGoesOn) {
    // Asks the program itself: with --has-window it exits with 0 when it was built with one.
    if (GameTest::RunGame({"--has-window"}, dir.Path() / "log").exitCode != 0)
        GTEST_SKIP() << "this build has no window";
    PrivateX x(dir.Path() / "xvfb");
    if (!x.Ok()) GTEST_SKIP() << "no Xvfb to open a window on";

    // Done on this test's copy of the resources. Fonts and sounds go with their folders; of the
    // rest only the PNG files go, so meshes and data still load and the textures are what is
    // lacking.
    fs::remove_all(Resources() / "Font");
    fs::remove_all(Resources() / "Sound");
    for (const auto& e : fs::recursive_directory_iterator(Resources()))
        if (e.path().extension() == ".png") fs::remove(e.path());
    const fs::path trace = dir.Path() / "window.jsonl";
    // Calls RunGame directly because Play always passes --headless and no environment.
    const GameTest::GameRun run =
        GameTest::RunGame({"--resources", Resources().string(), "--data-dir", DataDir().string(),
                           "--pref", "userAgree=1", "--autoplay", "perfect", "--seconds", "8",
                           "--log-level", "warning", "--trace", trace.string()},
                          dir.Path() / "log", 120, x.Env());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The game can fall back to running without a window and still exit with 0. Such a run would
    // not load the media, so the counts below would say nothing.
    ASSERT_EQ(run.err.find("running headless"), std::string::npos) << "no window opened";
    const auto events = GameTest::ReadTrace(trace);
    const auto landings = GameTest::EventsOf(events, "landing");
    EXPECT_GE(landings.size(), 2u);
    std::vector<std::string> warnings;
    for (const auto& e : GameTest::EventsOf(events, "log")) {
        // Absent media are worth a warning, never an error.
        EXPECT_NE(e.value("level", ""), "error") << e.value("text", "");
        if (e.value("level", "") == "warning") warnings.push_back(e.value("text", ""));
    }
    const auto about = [&](std::string_view what) {
        return std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find(what) != std::string::npos;
        });
    };
    // One font gives one warning; of the many textures at least three must be named.
    EXPECT_EQ(about("font"), 1);
    EXPECT_GE(about("no texture"), 3);
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(std::adjacent_find(warnings.begin(), warnings.end()), warnings.end())
        << "a missing file is reported more than once";
}

// A damaged font is refused with one error before any glyph is looked up; the window
// then draws its texts without it and play goes on. Read as it was, such a font crashed
// every launch inside stb_truetype.
TEST_F(BadInput, DamagedFontIsRefusedOnceAndTheWindowPlaysOn) {
    if (GameTest::RunGame({"--has-window"}, dir.Path() / "log").exitCode != 0)
        GTEST_SKIP() << "this build has no window";
    PrivateX x(dir.Path() / "xvfb");
    if (!x.Ok()) GTEST_SKIP() << "no Xvfb to open a window on";

    const fs::path font = Resources() / "Font" / "catroad-gothic.ttf";
    // Read once, before the first case overwrites the file, so each damaged font is made from the
    // intact one and the damage does not add up.
    const std::string good = GameTest::ReadFile(font);
    // Makes sure the offsets used below, up to 300, lie within the file.
    ASSERT_GT(good.size(), 1000u);
    // Changes every seventh byte from `from` on and leaves what comes before intact. XOR with a
    // nonzero value always changes the byte, so no touched position stays good by chance.
    auto garbled = [&](size_t from) {
        std::string bad = good;
        for (size_t i = from; i < bad.size(); i += 7) bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        return bad;
    };
    // Writes `v` with the highest byte first, as TrueType stores its numbers: 0x7FFFFFF0 becomes
    // 7F FF FF F0.
    auto withU32 = [&](size_t at, uint32_t v) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k)
            bad[at + static_cast<size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
        return bad;
    };
    // The offsets follow the TrueType layout: a header of 12 bytes, then 16 for each table, made
    // up of tag, checksum, offset and length of four bytes each. The first cut thus keeps the
    // header and four table records, 76 bytes, and the first table's offset is at 12 + 8 = 20. The
    // value put there is so near 2^31 that adding a length of 16 in signed 32 bits would overflow.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut after its table directory", good.substr(0, 12 + 16 * 4)},
        {"cut in half", good.substr(0, good.size() / 2)},
        // Tables are padded to four bytes, so four short always cuts into the last one.
        {"four bytes short", good.substr(0, good.size() - 4)},
        {"garbled after the directory", garbled(300)},
        {"first table's offset past the end", withU32(12 + 8, 0x7FFFFFF0u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole file, so the resources need no fresh copy between cases.
        writeFile(font, c.bytes);
        const fs::path trace = dir.Path() / "font.jsonl";
        const GameTest::GameRun run = GameTest::RunGame(
            {"--resources", Resources().string(), "--data-dir", DataDir().string(), "--pref",
             "userAgree=1", "--autoplay", "perfect", "--seconds", "4", "--trace", trace.string()},
            dir.Path() / "log", 120, x.Env());
        // A crash while the font is loaded or used would show here, as would a hang that runs into
        // the limit of 120 seconds.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.err.find("running headless"), std::string::npos) << "no window opened";
        const auto events = GameTest::ReadTrace(trace);
        // One landing is enough in four seconds: it shows that play went on after the font was
        // refused.
        EXPECT_GE(GameTest::EventsOf(events, "landing").size(), 1u);
        std::vector<std::string> errors;
        for (const auto& e : GameTest::EventsOf(events, "log"))
            if (e.value("level", "") == "error") errors.push_back(e.value("text", ""));
        // Has to be an ASSERT, because front() below needs an element.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find("catroad-gothic.ttf is refused"), std::string::npos)
            << errors.front();
    }
}

}  // namespace
