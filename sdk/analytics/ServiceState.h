#pragma once
// State shared by the local analytics and remote-configuration services. One object, so
// that its destructor stops the service's thread before anything the thread reaches goes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "engine/prefs/RecordFile.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "sdk/analytics/ServiceThread.h"

namespace Analytics::detail {

struct ServiceState {
    ~ServiceState() { thread.Stop(); }

    std::mutex mutex;
    // analytics
    std::filesystem::path dataDir;
    Engine::RecordFile file;
    bool fileFailed = false;
    std::map<std::string, std::string, std::less<>> userProperties;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    int64_t eventCount = 0;
    // remote configuration
    std::filesystem::path sourcePath;
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> fetched;
    std::map<std::string, std::string, std::less<>> active;
    bool hasFetched = false;  // values waiting for activation
    bool cached = false;      // a successful fetch happened
    ConfigSettings settings;
    LastFetchStatus lastFetch = LastFetchStatus::NoFetchYet;
    bool fetchCompletes = true;

    ServiceThread thread;  // last: stopped first

    void ResetRecords();  // everything but the thread; caller holds `mutex`
    // Appends one line to analytics.jsonl; caller holds `mutex`.
    void AppendRecord(const std::string& line);
};

ServiceState& Service();

}  // namespace Analytics::detail
