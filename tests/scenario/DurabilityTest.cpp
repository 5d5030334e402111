// The game killed (SIGKILL) at random moments while it saves, hundreds of times: after
// each kill the store's file reads whole and holds, for every key, the value before or the
// value of the killed run, and the next start of the game loads exactly that.
//
// Each run writes a "generation" g into five keys at start (--pref) and then toggles the
// sound and vibration switches as fast as the settings dialog allows, one durable save per
// toggle. A file that mixes two generations, or any torn or unreadable file, is a fault.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/prefs/PersistentStore.h"
#include "scenario/GameProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr int LANES = 4;  // games killed side by side, each in its own data folder
constexpr int RUNS_PER_LANE = 75;
constexpr int TOGGLES = 100;

struct Generation {
    int32_t coins, best, stage, cat;
};
Generation generationValues(int32_t g) {
    // Stage 2 and up: stage 1 opens the how-to-play panel over the settings button.
    return {g, g * 3, 2 + g % 900, g % 12};
}

std::vector<std::string> prefArgs(int32_t g) {
    const Generation v = generationValues(g);
    return {"--pref", "userAgree=1",
            "--pref", fmt::format("userHaveCoinNum={}", v.coins),
            "--pref", fmt::format("userBestScorePt={}", v.best),
            "--pref", fmt::format("userNowStageNo={}", v.stage),
            "--pref", fmt::format("userTakeCatNum={}", v.cat),
            "--pref", fmt::format("userEquipCatId={}", v.cat)};
}

struct LaneResult {
    int runs = 0;
    int kills = 0;          // runs that ended by the kill
    int killedMidSave = 0;  // a temp file was left: the kill fell inside a save
    int newGeneration = 0;  // the killed run's start save had landed
    int finishedBeforeKill = 0;
    std::vector<std::string> failures;
};

class Lane {
  public:
    Lane(int index, double killWindow, const fs::path& script)
        : index(index), killWindow(killWindow), script(script), dir("durability") {}

    LaneResult Run() {
        std::mt19937 rng(1234u + static_cast<unsigned>(index));
        // Mostly anywhere in the run, sometimes within its first moments (the start save).
        std::uniform_real_distribution<double> early(0.0, 0.03);
        std::bernoulli_distribution pickEarly(0.2);
        int32_t stored = 0;  // generation on disk; 0 = no file yet
        for (int k = 0; k < RUNS_PER_LANE && result.failures.empty(); ++k) {
            const int32_t g = index * 10000 + k + 1;
            const double after = pickEarly(rng)
                                     ? early(rng)
                                     : std::uniform_real_distribution<double>(0.0, killWindow)(rng);
            // A run that ends before its kill was shorter than the window: narrow it.
            if (!killDuringSaves(g, after)) killWindow *= 0.85;
            int32_t now = 0;
            if (!checkFile(stored, g, now)) break;
            if (now != 0 && !checkRestart(now)) break;
            stored = now;
        }
        return result;
    }

  private:
    fs::path dataDir() const { return dir.Path() / "data"; }
    fs::path logDir() const { return dir.Path() / "log"; }

    void fail(std::string what) {
        result.failures.push_back(fmt::format("lane {} run {}: {}", index, result.runs, what));
    }

    // False when the run ended by itself before the kill.
    bool killDuringSaves(int32_t g, double after) {
        std::vector<std::string> args = {"--headless",   "--data-dir",      dataDir().string(),
                                         "--seed",       std::to_string(g), "--script",
                                         script.string()};
        const auto prefs = prefArgs(g);
        args.insert(args.end(), prefs.begin(), prefs.end());
        GameTest::GameProcess game;
        if (!game.Start(args, logDir())) {
            fail("catroad did not start");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        game.Kill();
        const GameTest::GameRun run = game.Wait(30);
        ++result.runs;
        if (run.signal == SIGKILL) {
            ++result.kills;
            return true;
        }
        ++result.finishedBeforeKill;
        if (run.exitCode != 0)
            fail(fmt::format("exited with {} (signal {}) before the kill: {}", run.exitCode,
                             run.signal, run.err));
        return false;
    }

    // The file as the kill left it: whole, one generation, switches 0 or 1.
    bool checkFile(int32_t before, int32_t killed, int32_t& now) {
        const fs::path file = dataDir() / Engine::PersistentStore::FILE_NAME;
        if (hasTempFile()) ++result.killedMidSave;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataDir(), ec))  // absent if killed early
            if (e.path().filename().string().find(Engine::PersistentStore::ASIDE_SUFFIX) !=
                std::string::npos) {
                fail("a store file was moved aside as unusable: " + e.path().filename().string());
                return false;
            }
        if (!fs::exists(file)) {
            if (before != 0) fail("the store file vanished");
            now = 0;
            return before == 0;
        }
        Engine::PersistentStore::Values values;
        std::string error;
        if (!Engine::PersistentStore::Parse(GameTest::ReadFile(file), values, error)) {
            fail("the store file does not read: " + error);
            return false;
        }
        auto get = [&](const char* key) {
            auto it = values.find(key);
            return it == values.end() ? INT32_MIN : it->second;
        };
        now = get("userHaveCoinNum");
        if (now != before && now != killed) {
            fail(
                fmt::format("coins {} are neither the old {} nor the new {}", now, before, killed));
            return false;
        }
        if (now == killed) ++result.newGeneration;
        const Generation v = generationValues(now);
        if (get("userBestScorePt") != v.best || get("userNowStageNo") != v.stage ||
            get("userTakeCatNum") != v.cat || get("userEquipCatId") != v.cat ||
            get("userAgree") != 1) {
            fail(fmt::format("the keys mix generations (coins {})", now));
            return false;
        }
        for (const char* key : {"userSoundSettingState", "userVibSettingState"}) {
            int32_t s = get(key);
            if (s != INT32_MIN && s != 0 && s != 1) {
                fail(fmt::format("{} holds {}", key, s));
                return false;
            }
        }
        return true;
    }

    // The next start loads what the file holds, says nothing about the store and clears
    // the leftover of an interrupted save.
    bool checkRestart(int32_t g) {
        const fs::path trace = logDir() / "restart.jsonl";
        const GameTest::GameRun run =
            GameTest::RunGame({"--headless", "--data-dir", dataDir().string(), "--seconds", "0.2",
                               "--trace", trace.string()},
                              logDir(), 30);
        if (run.exitCode != 0) {
            fail(fmt::format("restart exited with {} (signal {}): {}", run.exitCode, run.signal,
                             run.err));
            return false;
        }
        if (run.err.find("Persistent store") != std::string::npos) {
            fail("restart complained about the store: " + run.err);
            return false;
        }
        const auto events = GameTest::ReadTrace(trace);
        const auto stages = GameTest::EventsOf(events, "stage");
        const auto coins = GameTest::EventsOf(events, "coins");
        const Generation v = generationValues(g);
        if (stages.empty() || stages.front().value("no", -1) != v.stage || coins.empty() ||
            coins.front().value("have", -1) != v.coins) {
            fail(fmt::format("restart did not load generation {} (stage {}, coins {})", g, v.stage,
                             v.coins));
            return false;
        }
        if (hasTempFile()) {
            fail("restart left the temp file of the interrupted save");
            return false;
        }
        return true;
    }

    bool hasTempFile() {
        std::string prefix(Engine::PersistentStore::FILE_NAME);
        prefix += Engine::PersistentStore::TEMP_SUFFIX;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataDir(), ec))
            if (e.path().filename().string().starts_with(prefix)) return true;
        return false;
    }

    int index;
    double killWindow;  // seconds; runs last about this long
    fs::path script;
    GameTest::TempDir dir;
    LaneResult result;
};

TEST(Durability, KilledWhileSavingTheStoreHoldsOldOrNewValues) {
    GameTest::TempDir work("durability-script");
    const fs::path script = work.Path() / "toggles.txt";
    {
        std::ofstream s(script);
        s << "wait 0.5\ntap rectBtSetting\nwait 0.5\n";
        for (int i = 0; i < TOGGLES; ++i) s << "tap rectBtSound\ntap rectBtVib\nwait 0.03\n";
        s << "quit\n";
    }

    // One run to the end: it must save once per toggle, and its length sets the window
    // the kills fall in.
    const fs::path trace = work.Path() / "calibrate.jsonl";
    std::vector<std::string> args = {
        "--headless", "--data-dir",  (work.Path() / "data").string(), "--script", script.string(),
        "--trace",    trace.string()};
    const auto prefs = prefArgs(1);
    args.insert(args.end(), prefs.begin(), prefs.end());
    const auto start = std::chrono::steady_clock::now();
    const GameTest::GameRun full = GameTest::RunGame(args, work.Path() / "log", 120);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const auto saves = GameTest::EventsOf(GameTest::ReadTrace(trace), "prefs");
    ASSERT_GE(saves.size(), static_cast<size_t>(2 * TOGGLES))
        << "the settings switches did not save; the kills would miss the saves";

    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < LANES; ++i) lanes.push_back(std::make_unique<Lane>(i, seconds, script));
    std::vector<LaneResult> results(LANES);
    std::vector<std::thread> threads;
    for (int i = 0; i < LANES; ++i)
        threads.emplace_back(
            [&, i] { results[static_cast<size_t>(i)] = lanes[static_cast<size_t>(i)]->Run(); });
    for (auto& t : threads) t.join();

    LaneResult total;
    for (const LaneResult& r : results) {
        total.runs += r.runs;
        total.kills += r.kills;
        total.killedMidSave += r.killedMidSave;
        total.newGeneration += r.newGeneration;
        total.finishedBeforeKill += r.finishedBeforeKill;
        for (const auto& f : r.failures) ADD_FAILURE() << f;
    }
    EXPECT_EQ(total.runs, LANES * RUNS_PER_LANE);
    // Most runs must be killed while the game is saving, or the test proves little.
    EXPECT_GT(total.kills, total.runs * 3 / 4);
    EXPECT_GT(total.newGeneration, total.runs / 2);
    RecordProperty("kills", total.kills);
    RecordProperty("killed_mid_save", total.killedMidSave);
    std::printf(
        "durability: %d runs, %d killed (window up to %.2f s), %d inside a save, %d after the "
        "start save, %d ended first\n",
        total.runs, total.kills, seconds, total.killedMidSave, total.newGeneration,
        total.finishedBeforeKill);
}

}  // namespace
