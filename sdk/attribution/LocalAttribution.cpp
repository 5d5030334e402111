/*
 * Keeps the attribution state in the current runtime and writes JSON lines for the start and for
 * each accepted event. Start opens the gate that TrackEvent checks; both build a record and pass
 * it to append, which opens the file on first need. A data dir set after Start gets no start line,
 * because records are not held back for it.
 */
#include "sdk/attribution/LocalAttribution.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/prefs/RecordFile.h"

namespace Attribution {
namespace {

struct State {
    bool started = false;
    Environment environment = Environment::Sandbox;
    LogLevel logLevel = LogLevel::Info;
    int64_t tracked = 0;
    std::filesystem::path dataDir;
    Engine::RecordFile file;
    bool fileFailed = false;
};

// One service per runtime.
State& state() {
    return Engine::Runtime::Current().Get<State>();
}

// The service's own messages honour its log level, then the engine's filter.
bool speaks(LogLevel level) {
    LogLevel current = state().logLevel;
    // Levels compare by number: with Warn (3) current, Info (2) is silent and Error (4) speaks.
    // Suppress needs its own test, or a message of that level would pass.
    return current != LogLevel::Suppress && static_cast<int>(level) >= static_cast<int>(current);
}

void append(const nlohmann::ordered_json& record) {
    State& s = state();
    // A failure sticks until SetDataDir clears it, so a bad disk costs one attempt and one log
    // line.
    if (s.dataDir.empty() || s.fileFailed) return;
    const std::filesystem::path path = s.dataDir / "attribution.jsonl";
    std::string why;
    bool ok = s.file.IsOpen();
    if (!ok) {
        std::error_code ec;
        std::filesystem::create_directories(s.dataDir, ec);
        ok = s.file.Open(path, why);
    }
    // By default dump throws on invalid UTF-8, which a token may contain; here the bad bytes are
    // replaced instead.
    if (ok)
        ok = s.file.Append(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                           why);
    if (ok) return;
    // One error, then play goes on without the record.
    s.fileFailed = true;
    s.file.Close();
    Engine::Log::ErrorF("Attribution: cannot write {} ({}); events are not recorded", path.string(),
                        why);
}

}  // namespace

void LocalAttribution::Start(const AttributionConfig& config) {
    State& s = state();
    // Set before the checks, so the messages below follow the new level. A repeated Start
    // therefore still changes the verbosity, while the environment stays as first set.
    s.logLevel = config.GetLogLevel();
    if (s.started) {
        if (speaks(LogLevel::Warn)) Engine::Log::Warning("Attribution: already started");
        return;
    }
    if (config.AppToken().empty()) {
        if (speaks(LogLevel::Error))
            Engine::Log::Error("Attribution: the app token is empty; the service is not started");
        return;
    }
    s.started = true;
    s.environment = config.GetEnvironment();
    // The ordered type writes members in the order they are added, which keeps "type" first in the
    // line.
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["type"] = "start";
    record["environment"] = EnvironmentName(s.environment);
    record["log_level"] = LogLevelName(s.logLevel);
    append(record);
    if (speaks(LogLevel::Info))
        Engine::Log::InfoF("Attribution: started in the {} environment",
                           EnvironmentName(s.environment));
}

bool LocalAttribution::IsStarted() {
    return state().started;
}

Environment LocalAttribution::CurrentEnvironment() {
    return state().environment;
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
    State& s = state();
    if (!s.started) {
        if (speaks(LogLevel::Warn))
            Engine::Log::Warning("Attribution: not started; the event is dropped");
        return;
    }
    if (event.EventToken().empty()) {
        if (speaks(LogLevel::Error))
            Engine::Log::Error("Attribution: an event without token is dropped");
        return;
    }
    // Counted before the write, so the total includes events that never reach a file.
    ++s.tracked;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["type"] = "event";
    record["token"] = event.EventToken();
    record["environment"] = EnvironmentName(s.environment);
    append(record);
    Engine::Trace::Emit("attribution", {{"token", event.EventToken()}});
}

int64_t LocalAttribution::TrackedCount() {
    return state().tracked;
}

void LocalAttribution::SetDataDir(std::filesystem::path dir) {
    State& s = state();
    // An open file would keep taking records in the old folder; closed, it is reopened under the
    // new one by the next append. The started flag and the count carry over.
    s.file.Close();
    s.fileFailed = false;
    s.dataDir = std::move(dir);
}

std::filesystem::path LocalAttribution::RecordPath() {
    const State& s = state();
    // Gives the path whether or not the file exists yet, and an empty path without a data dir.
    return s.dataDir.empty() ? std::filesystem::path() : s.dataDir / "attribution.jsonl";
}

}  // namespace Attribution
