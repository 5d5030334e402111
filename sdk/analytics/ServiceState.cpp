#include "sdk/analytics/ServiceState.h"

#include <system_error>

#include "engine/core/Log.h"

namespace Analytics::detail {

ServiceState::ServiceState() : owner(Engine::Runtime::Current()) {}

void ServiceState::AppendRecord(const std::string& line) {
    if (dataDir.empty() || fileFailed) return;
    const std::filesystem::path path = dataDir / "analytics.jsonl";
    std::string why;
    bool ok = file.IsOpen();
    if (!ok) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        ok = file.Open(path, why);
    }
    if (ok) ok = file.Append(line, why);
    if (ok) return;
    // One error, then play goes on without the record.
    fileFailed = true;
    file.Close();
    // May run on the service's thread; the log belongs to the main thread.
    PostToMainThread([p = path.string(), why] {
        Engine::Log::ErrorF("Analytics: cannot write {} ({}); events are not recorded", p, why);
    });
}

}  // namespace Analytics::detail
