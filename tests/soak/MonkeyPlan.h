#pragma once
// What one soak session does: a fresh data folder, then several launches of the game on it,
// each with its own seed, ad behaviour, network, bot mode and a random input script that
// mixes the bot with taps on every button of every screen. Drawn from Engine::Random, so a
// session is reproducible from its seed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Soak {

// Every button of the game's screens, by object name (see game/scene/Screens*.cpp).
const std::vector<std::string>& ButtonNames();
// Buttons the game keeps hidden for good (the settings' licence button): never tappable.
bool NeverShown(const std::string& name);

enum class StoreTamper {
    None,
    Garbage,  // prefs.txt overwritten with junk before the launch: the game must set it aside
    BadSum,   // a well-formed file whose checksum does not match
    Fifo,     // a FIFO in place of prefs.txt: the game must neither wait on it nor read it
};

// Something planted in the data folder in place of a record file before a launch: the game
// must not hang on it, follow it out of the folder or make a file there, and says so once.
enum class RecordPlant {
    None,
    AnalyticsLink,    // analytics.jsonl links to a file outside the folder
    AttributionLink,  // attribution.jsonl links to a missing file outside the folder
    AnalyticsFifo,    // analytics.jsonl is a FIFO
    AttributionFifo,  // attribution.jsonl is a FIFO
};

struct RunPlan {
    uint64_t seed = 1;
    std::vector<std::string> options;  // game options besides the data, trace and script paths
    std::vector<std::pair<std::string, int32_t>> prefs;  // --pref values for this launch
    std::string script;
    double seconds = 30;       // simulated
    double killAfterWall = 0;  // > 0: SIGKILL after this many wall seconds
    StoreTamper tamper = StoreTamper::None;
    RecordPlant plant = RecordPlant::None;
    // Another copy holds the data folder through the launch: it must exit 3 and change
    // nothing there.
    bool folderHeld = false;
    bool offlineAtStart = false;
    // The store was handed values the game never writes (out of range) in this session.
    bool hostileStore = false;
};

struct SessionPlan {
    uint64_t seed = 0;
    bool hostile = false;
    std::vector<RunPlan> runs;
};

struct PlanSettings {
    int minRuns = 2, maxRuns = 5;  // launches per session (restarts = runs - 1)
    double minSeconds = 20, maxSeconds = 90;
    double killChance = 0.08;      // per launch after the first
    double tamperChance = 0.05;    // per launch after the first
    double hostileChance = 0;      // per session: start from out-of-range stored values
    std::string remoteConfigPath;  // a file with eager interstitial rules; empty = none
};

// Reseeds Engine::Random with `seed` and draws a whole session.
SessionPlan MakeSession(uint64_t seed, const PlanSettings& settings);

}  // namespace Soak
