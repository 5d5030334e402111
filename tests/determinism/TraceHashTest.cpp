// Whole seeded games through the real binary, each trace hashed (FNV-1a 64 over every byte)
// and compared with trace_hashes.txt. A change of shape must leave every hash as it is.
//
// A deliberate change of behaviour updates the hashes in the same commit, with the reason
// in its message:
//
//   CATROAD_UPDATE_TRACE_HASHES=1 ctest --preset release -R '^TraceHashes$'
//
// Each run's trace stays in build/<preset>/tests/determinism/traces/<run>.jsonl; diff it
// against the same file from a build of the commit before to see what changed.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/GameProcess.h"

namespace {

struct ScriptedRun {
    const char* name;
    const char* script;
    std::vector<std::string> args;
};

// Together they pass every screen and ad path the game has; each finishes in well under a
// second of CPU.
const ScriptedRun RUNS[] = {
    {"first_start",  // both legal pages, a fall with no continue, two clears, a cat bought
     R"(wait 1.5
tap BtAgree
wait 1.5
tap BtAgree
wait 1.5
hold 0.1
wait 4
tap BtNo
wait 3
autoplay perfect
wait 40
autoplay off
wait 15
tap BtDialogOpen
wait 1.5
tap CatParts_1
wait 1.5
tap BtPlay
wait 1.5
)",
     {"--seed", "3"}},
    {"continue_and_coin_boost",  // a fall bought back with a video, the reward doubled
     R"(autoplay perfect
wait 2.6
autoplay miss
wait 2.5
autoplay off
wait 2
tap BtYes
wait 8
autoplay perfect
wait 8
autoplay off
wait 3
tap BtBonusTap
wait 12
tap BtPlay
wait 2
)",
     {"--seed", "3", "--pref", "userAgree=1", "--ads", "watch"}},
    {"stage_50_interstitials",  // past the ad borders: interstitials between attempts
     R"(autoplay perfect
wait 60
autoplay miss
wait 6
tap BtNo
wait 5
autoplay perfect
wait 20
)",
     {"--seed", "5", "--pref", "userAgree=1", "--pref", "userNowStageNo=50"}},
    {"offline",  // no ad can be had; the network comes back halfway
     R"(autoplay perfect
wait 2.6
autoplay miss
wait 2.5
autoplay off
wait 2
tap BtYes
wait 8
tap BtNo
wait 3
net online
autoplay random
wait 30
)",
     {"--seed", "7", "--pref", "userAgree=1", "--offline"}},
    {"settings",  // sound and vibration switched, a document paged and closed
     R"(wait 1.5
tap rectBtSetting
wait 1
tap rectBtSound
wait 0.5
tap rectBtVib
wait 0.5
tap rectBtInfor
wait 1
tap BtInforPageDown
wait 0.5
tap BtClose
wait 1
tap rectBtSetting
wait 1
autoplay hit
wait 10
)",
     {"--seed", "11", "--lang", "en", "--pref", "userAgree=1", "--pref", "userNowStageNo=4"}},
};

uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

std::map<std::string, std::string> ReadHashes() {
    std::map<std::string, std::string> out;
    std::ifstream in(CATROAD_HASH_FILE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, hash;
        if (line.empty() || line[0] == '#' || !(fields >> name >> hash)) continue;
        out[name] = hash;
    }
    return out;
}

void WriteHashes(const std::map<std::string, std::string>& hashes) {
    std::ofstream out(CATROAD_HASH_FILE);
    out << "# FNV-1a 64 of each run's whole trace; written by TraceHashTest.cpp\n";
    for (const auto& [name, hash] : hashes) out << name << ' ' << hash << '\n';
}

// Plays `run` into `trace` from a fresh data folder; returns the trace's bytes.
std::string Play(const ScriptedRun& run, const std::filesystem::path& trace) {
    const std::filesystem::path work = trace.parent_path() / (std::string(run.name) + ".work");
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::ofstream(work / "script.txt") << run.script;
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  (work / "data").string(),
                                  "--script",
                                  (work / "script.txt").string(),
                                  "--trace",
                                  trace.string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    GameTest::GameRun result = GameTest::RunGame(args, work, 120);
    EXPECT_EQ(result.exitCode, 0) << run.name << ": " << result.err;
    return GameTest::ReadFile(trace);
}

TEST(TraceHashes, EverySeededRunGivesItsCommittedTrace) {
    const std::filesystem::path dir = CATROAD_TRACE_DIR;
    std::filesystem::create_directories(dir);
    const bool update = std::getenv("CATROAD_UPDATE_TRACE_HASHES") != nullptr;
    std::map<std::string, std::string> committed = ReadHashes();
    std::map<std::string, std::string> measured;
    for (const ScriptedRun& run : RUNS) {
        SCOPED_TRACE(run.name);
        const std::filesystem::path trace = dir / (std::string(run.name) + ".jsonl");
        const std::filesystem::path again = dir / (std::string(run.name) + ".again.jsonl");
        const std::string first = Play(run, trace);
        ASSERT_FALSE(first.empty()) << "no trace at " << trace;
        // The same run twice: a difference here is nondeterminism, not a change of behaviour.
        const std::string second = Play(run, again);
        EXPECT_EQ(first, second) << run.name << " is not reproducible: diff " << trace << ' '
                                 << again;
        measured[run.name] = Hex(Fnv1a64(first));
        if (update) continue;
        auto it = committed.find(run.name);
        ASSERT_NE(it, committed.end())
            << run.name << " has no committed hash; CATROAD_UPDATE_TRACE_HASHES=1 writes it";
        EXPECT_EQ(it->second, measured[run.name])
            << run.name << " plays differently from its committed trace; its trace is " << trace
            << ". If the change is meant, update the hashes with CATROAD_UPDATE_TRACE_HASHES=1"
               " and say why in the commit message.";
    }
    if (update) {
        WriteHashes(measured);
        std::printf("wrote %zu hashes to %s\n", measured.size(), CATROAD_HASH_FILE);
    }
}

}  // namespace
