#pragma once
// Reads one launch's trace and checks what must hold all the way through it: the game is
// never stuck outside a resting state, no pool runs dry, no unexpected error line, coins and
// scores never go negative, the stage number stays in range, and every save writes what
// the game holds at that moment. It also works out what the store must hold afterwards.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Soak {

using StoreValues = std::map<std::string, int32_t>;

// Longest a state may last, in simulated seconds, while nothing waits on the player: the
// state's longest animation plus a margin (an ad waits on its own countdown).
struct StateLimits {
    std::map<std::string, double> seconds = {
        {"None", 2.0},           // boot, then 0.5 s before the first legal page
        {"RoadMaking", 6.0},     // the bot holds until the road's 12 units (4.8 s); scripts 2 s
        {"RoadDownAnime", 1.0},  // the road tips over in 0.4 s
        {"PlayerMove", 3.5},     // a 12-unit walk takes 2.16 s
        {"CameraMove", 5.0},     // the walk, then 2 s from the clear to the result dialog
        {"Lose", 3.0},           // 0.35 s, a 1 s fall, 0.5 s to the continue dialog
        {"AdPlay", 8.0},         // 0.25 s fade, 0.5 s load, a 5 s video
    };
};

struct RunExpect {
    double endTime = 0;                      // simulated second the launch stopped at
    bool complete = true;                    // it ended by itself, so the trace is whole
    bool hostileStore = false;               // the store was handed out-of-range values on purpose
    std::vector<std::string> allowedErrors;  // texts of error lines the scenario provokes
    StoreValues storeBefore;                 // the store's file as the launch found it
    StateLimits limits;
};

struct TraceReport {
    std::vector<std::string> failures;
    int attempts = 0;  // stage builds
    int landings = 0, clears = 0, falls = 0, adsShown = 0, purchases = 0;
    int analyticsEvents = 0, attributionEvents = 0;  // as the services received them
    std::map<std::string, int> tapsOk;
    std::map<std::string, double> longestBounded;  // per state
    StoreValues storeAfter;  // storeBefore with every save of the launch applied
};

// The trace's lines, parsed; a torn last line of a killed launch is dropped.
std::vector<nlohmann::json> ReadTrace(const std::string& path, bool tornTailAllowed,
                                      std::string& error);

TraceReport CheckTrace(const std::vector<nlohmann::json>& events, const RunExpect& expect);

}  // namespace Soak
