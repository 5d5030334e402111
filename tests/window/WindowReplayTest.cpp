// A scripted run in a window (under Xvfb, see run_window_tests.sh) is recorded with
// --record, then played back headless with --replay: the replay's trace is the window's,
// event for event, once the window's own log lines (what it says about its GL context,
// drawing, sound device and screenshots) are set aside. The run has the script's taps, a
// fall, the continue video watched to its end and a spell offline. Everything is kept in
// artifacts/replay_*.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program; run() copies the child's environment
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* SCRIPT =
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 2.5\n"
    "tap BtAgree\n"
    "wait 1.2\n"
    "autoplay perfect\n"
    "wait 3\n"
    "autoplay miss\n"  // a fall, then the continue dialog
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
    "release\n";
// The waits in SCRIPT add up to 23.7 and the hold adds 0.6, so 25 leaves little slack. Raise it
// whenever the script grows, or the last steps are cut off.
constexpr const char* RUN_SECONDS = "25";

fs::path artifact(const std::string& name) {
    return fs::path(CATROAD_ARTIFACTS) / name;
}

// A file that cannot be opened reads as an empty string, so callers that need content must check
// for it.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Exit {
    bool started = false;
    int code = -1;
    std::string err;
};

// Starts the game with `args`, waits for it to end and returns its exit code and stderr. `name`
// picks the stderr file in the artifacts folder, so each run needs its own. CATROAD_ variables of
// the calling shell are dropped, so a local setting cannot change what the test sees.
Exit run(std::vector<std::string> args, const std::string& name) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("CATROAD_", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    args.insert(args.begin(), CATROAD_EXE);
    // These arrays point into the strings of `args` and `env`, so neither vector may change from
    // here until the spawn. Both lists must end in a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string errFile = artifact(name + "_stderr.txt").string();
    // With stderr in a file instead of a pipe, the child cannot block on a full pipe while the
    // parent sits in waitpid.
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    Exit r;
    pid_t pid = 0;
    r.started = posix_spawn(&pid, CATROAD_EXE, &fa, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (!r.started) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: signal 11 gives 139, so a
    // crash never looks like exit code 0.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readAll(errFile);
    return r;
}

// The trace's lines but the window's own log lines.
std::vector<std::string> gameLines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Parsing without exceptions turns a malformed line into a discarded value, which is no
        // object. Such a line is therefore kept and still has to match in the comparison.
        const json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("ev", "") == "log") {
            const std::string text = j.value("text", "");
            // The topic is the text before the first colon, "audio" for "audio: x"; without a
            // colon it is the whole text. Log lines on other topics stay in the comparison.
            const std::string topic = text.substr(0, text.find(':'));
            if (topic == "window" || topic == "render" || topic == "audio" ||
                topic == "screenshot" || topic == "redraw-check")
                continue;
        }
        out.push_back(line);
    }
    return out;
}

bool traced(const std::vector<std::string>& lines, const char* fragment) {
    for (const std::string& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(WindowReplay, AHeadlessReplayGivesTheWindowRunsTraceEventForEvent) {
    fs::create_directories(CATROAD_ARTIFACTS);
    const fs::path data = artifact("replay_data");
    // An old folder would bring its saved state into the run, so it goes first. It is left in
    // place afterwards because the next test continues from it.
    fs::remove_all(data);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(artifact("replay_script.txt")) << SCRIPT;
    const fs::path record = artifact("replay_run.replay");
    const Exit window = run({"--data-dir",  data.string(),
                             "--seed",      "5",
                             "--lang",      "en",
                             "--script",    artifact("replay_script.txt").string(),
                             "--trace",     artifact("replay_window_trace.jsonl").string(),
                             "--seconds",   RUN_SECONDS,
                             "--log-level", "info",
                             "--size",      "540x960",
                             "--ads",       "watch",
                             "--record",    record.string()},
                            "replay_window");
    ASSERT_TRUE(window.started) << "cannot start " << CATROAD_EXE;
    ASSERT_EQ(window.code, 0) << window.err;
    const std::string recorded = readAll(record);
    // rfind with position 0 tests for a prefix: the record has to open with its format header.
    ASSERT_EQ(recorded.rfind("{\"catroad-replay\":1,", 0), 0u) << recorded.substr(0, 200);
    EXPECT_NE(recorded.find("\"interactive\":true"), std::string::npos);
    EXPECT_NE(recorded.find("\"net\":\"offline\""), std::string::npos)
        << "the spell offline was asked about";
    EXPECT_EQ(readAll(data / "last-run.replay"), recorded) << "the data folder keeps the run";
    EXPECT_TRUE(fs::exists(data / "last-run.log"));

    // The replay is given only the record and a trace path. Seed, language, size and script are
    // not passed again, so they cannot hide something the record lacks.
    const Exit replay = run({"--headless", "--replay", record.string(), "--trace",
                             artifact("replay_headless_trace.jsonl").string()},
                            "replay_headless");
    ASSERT_EQ(replay.code, 0) << replay.err;
    const std::vector<std::string> want = gameLines(artifact("replay_window_trace.jsonl"));
    const std::vector<std::string> got = gameLines(artifact("replay_headless_trace.jsonl"));
    // Two traces that both miss the fall or the video would still be equal, so the window run must
    // first prove that it got there.
    for (const char* event :
         {"\"ev\":\"tap\"", "\"to\":\"Lose\"", "RewardedVideoClosed", "\"to\":\"ContinueDialog\""})
        EXPECT_TRUE(traced(want, event)) << "the window run lacks " << event;
    // The comparison stops at the shorter trace. If one is just the beginning of the other, only
    // the size check below fails; otherwise the first differing pair is printed, numbered among
    // the filtered lines and not those of the file.
    const size_t n = std::min(want.size(), got.size());
    size_t first = 0;
    while (first < n && want[first] == got[first]) ++first;
    EXPECT_EQ(want.size(), got.size());
    if (first < n)
        ADD_FAILURE() << "line " << first + 1
                      << " of the game's trace differs:\n  window: " << want[first]
                      << "\n  replay: " << got[first];
}

TEST(WindowReplay, TheLaunchBeforeKeepsItsRecordAndLogAsTheFirstOlderPair) {
    // This is the folder the test above filled, deliberately not cleared. Run alone in a fresh
    // checkout, the test stops at the assertion on `before`, as a missing record reads as empty.
    const fs::path data = artifact("replay_data");
    const std::string before = readAll(data / "last-run.replay");
    const std::string beforeLog = readAll(data / "last-run.log");
    ASSERT_FALSE(before.empty()) << "runs after the replay test";
    // The next launch replaces both last-run files, so their contents had to be read before it.
    const Exit again =
        run({"--data-dir", data.string(), "--seconds", "1", "--size", "540x960"}, "replay_again");
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(readAll(data / "last-run.1.replay"), before);
    EXPECT_EQ(readAll(data / "last-run.1.log"), beforeLog);
    const std::string now = readAll(data / "last-run.replay");
    EXPECT_NE(now, before);
    EXPECT_NE(now.find("\"end\":"), std::string::npos) << "the new run's record is whole";
}

}  // namespace
