#pragma once
// The game's command line: the desktop and the headless simulator take the same options.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool help = false;
    std::string dataDir;  // empty = the default data folder
    std::optional<uint64_t> seed;
    std::string scriptPath;  // "-" = stdin
    std::string tracePath;   // "-" = stdout
    std::string recordPath;  // where the run is recorded for a replay
    std::string replayPath;  // a recorded run to play back, headless
    std::optional<double> seconds;
    std::string autoplay;  // perfect | hit | miss | random
    std::string lang, country;
    bool offline = false;
    std::string ads;  // fill | nofill | watch | close-early | play-fail
    std::string remoteConfig;
    std::vector<std::pair<std::string, int32_t>> prefs;
    std::string logLevel;  // info | warning | error
    std::string resources;
    std::vector<std::pair<std::string, double>> screenshots;  // file, at seconds
    int width = 0, height = 0;                                // window size; 0 = default
    bool fullscreen = false;
};

struct CommandLineResult {
    AppOptions options;
    std::string error;  // names the bad option; empty when all is well
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);
std::string CommandLineHelp();
