#pragma once
// What the game keeps of a run for a bug report, and how a replay gets its settings back.
// The window writes last-run.replay and last-run.log into the data folder on every launch;
// the launch before keeps its pair as last-run.1.replay and last-run.1.log.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/app/CommandLine.h"

namespace RunRecord {

inline constexpr std::string_view REPLAY_FILE = "last-run.replay";
inline constexpr std::string_view LOG_FILE = "last-run.log";
inline constexpr std::string_view PREVIOUS_REPLAY_FILE = "last-run.1.replay";
inline constexpr std::string_view PREVIOUS_LOG_FILE = "last-run.1.log";

// Moves the last run's pair aside to make room for this one's.
void KeepPreviousRun(const std::filesystem::path& dataDir);

// The settings that shape a run, with the language and country the host answered and the
// saved progress it started from (the store file as found, "" when there was none).
nlohmann::json Options(const AppOptions& options, const std::string& language,
                       const std::string& country, const std::string& storeText);
// Reads them back into `options`; false, with why, when a value is not one the game takes.
bool ApplyOptions(const nlohmann::json& recorded, AppOptions& options, std::string& storeText,
                  std::string& error);

// The store file as a run starts from it ("" when there is none or it cannot be read).
std::string StoreText(const std::filesystem::path& dataDir);

// The log lines of a run, in a file of at most MAX_BYTES.
class LogFile {
  public:
    static constexpr long MAX_BYTES = 1 << 20;
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    bool Open(const std::filesystem::path& file);
    void Write(std::string_view level, std::string_view text);

  private:
    std::FILE* file = nullptr;
    long written = 0;
    bool cut = false;
};

}  // namespace RunRecord
