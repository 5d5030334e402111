#pragma once
// State shared by the local analytics and remote-configuration services. One object, so
// that its destructor stops the service's thread before anything the thread reaches goes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/host/Host.h"
#include "engine/prefs/RecordFile.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "sdk/analytics/ServiceThread.h"

namespace Analytics::detail {

struct ServiceState {
    ServiceState();
    ~ServiceState() { thread.Stop(); }
    ServiceState(const ServiceState&) = delete;
    ServiceState& operator=(const ServiceState&) = delete;

    // The thread's only ways out to the engine, both into the runtime that made the service
    // (taken along on the main thread), never the installed one. Any thread.
    void PostToMainThread(std::function<void()> task) const {
        Engine::MainThread::PostTo(owner, std::move(task));
    }
    Engine::NetworkReachability InternetReachability() const {
        return Engine::Host::InternetReachabilityOf(owner);
    }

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

    // Appends one line to analytics.jsonl; caller holds `mutex`.
    void AppendRecord(const std::string& line);

  private:
    Engine::Runtime& owner;
};

}  // namespace Analytics::detail
