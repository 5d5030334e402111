#include "sdk/analytics/ServiceState.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace Analytics::detail {

ServiceState& Service() {
    static ServiceState s;
    return s;
}

void ServiceState::ResetRecords() {
    dataDir.clear();
    file.close();
    fileFailed = false;
    userProperties.clear();
    dependencyStatus = DependencyStatus::Available;
    eventCount = 0;
    sourcePath.clear();
    defaults.clear();
    fetched.clear();
    active.clear();
    hasFetched = false;
    cached = false;
    settings = {};
    lastFetch = LastFetchStatus::NoFetchYet;
    fetchCompletes = true;
}

void ServiceState::AppendRecord(const std::string& line) {
    if (dataDir.empty() || fileFailed) return;
    if (!file.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        file.open(dataDir / "analytics.jsonl", std::ios::app | std::ios::binary);
        if (!file) {
            fileFailed = true;
            std::string path = (dataDir / "analytics.jsonl").string();
            // May run on the service's thread; the log belongs to the main thread.
            Engine::MainThread::Post([path] {
                Engine::Log::ErrorF("Analytics: cannot write {}; events are not recorded", path);
            });
            return;
        }
    }
    file << line << '\n';
    file.flush();
}

}  // namespace Analytics::detail
