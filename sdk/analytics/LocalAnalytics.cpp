/*
 * Turns events and user properties into JSON records and runs slow steps as tasks on the service's
 * thread. An event is checked, clipped, written as one record under the state's mutex, then
 * traced. One ServiceState holds the mutex, thread, counters and file, and the remote
 * configuration works on that same state. Fields that both threads touch are read and written
 * under the mutex, while callbacks run with it released.
 */
#include "sdk/analytics/LocalAnalytics.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "sdk/analytics/ServiceState.h"

namespace Analytics {
namespace {

constexpr size_t NAME_MAX_LENGTH = 40;
constexpr size_t TEXT_MAX_LENGTH = 100;

// The empty test must come first, because front() on an empty view is undefined. "level_1" passes;
// "1level", "_level" and "level-1" do not.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX_LENGTH) return false;
    // The cast matters: a negative char, such as a UTF-8 byte, is undefined input for isalpha.
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Cuts at a character boundary so a Japanese name stays valid UTF-8.
std::string clipped(const std::string& text) {
    if (text.size() <= TEXT_MAX_LENGTH) return text;
    // Reading text[end] is in range because the text is longer than 100 bytes here. With 40
    // three-byte characters (120 bytes), byte 100 is a continuation byte, so end steps back to 99
    // and 33 whole characters remain.
    size_t end = TEXT_MAX_LENGTH;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

LocalAnalytics& LocalAnalytics::Current() {
    return Engine::Runtime::Current().Get<LocalAnalytics>();
}

// The state must be built first, since the remote configuration keeps a reference to it; the
// declaration order of the two members guarantees that.
LocalAnalytics::LocalAnalytics()
    : state(std::make_unique<detail::ServiceState>()),
      remoteConfig(std::make_unique<LocalRemoteConfig>(*state)) {}

// The state's destructor joins the thread before anything its tasks reach goes.
LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::PostToMainThread(std::function<void()> task) {
    state->PostToMainThread(std::move(task));
}

void LocalAnalytics::CheckAndFixDependenciesAsync(DependencyCallback done) {
    detail::ServiceState* s = state.get();
    // The status is read when the task runs, not when it is posted, so a SetDependencyStatus made
    // in between still counts. The lock ends before the callback, which may itself call methods
    // that take the mutex.
    s->thread.Post([s, done = std::move(done)] {
        DependencyStatus status;
        {
            std::lock_guard lock(s->mutex);
            status = s->dependencyStatus;
        }
        if (done) done(status);
    });
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    if (!validName(name)) {
        Engine::Log::WarningF("Analytics: event name \"{}\" is not valid; dropped", name);
        return;
    }
    // The ordered object keeps the caller's parameter order in the file, while the plain one for
    // the trace sorts its keys. If a name occurs twice, the later value replaces the earlier.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    nlohmann::json traced = nlohmann::json::object();
    for (const Parameter& p : parameters) {
        if (!validName(p.name)) {
            Engine::Log::WarningF("Analytics: parameter name \"{}\" of {} is not valid; dropped",
                                  p.name, name);
            continue;
        }
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            params[p.name] = clipped(*text);
            traced[p.name] = clipped(*text);
        } else {
            params[p.name] = std::get<int64_t>(p.value);
            traced[p.name] = std::get<int64_t>(p.value);
        }
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["type"] = "event";
    record["name"] = name;
    record["params"] = params;
    {
        std::lock_guard lock(state->mutex);
        ++state->eventCount;
        // With the replace handler, invalid UTF-8 becomes the replacement character; the default
        // handler would throw from dump.
        state->AppendRecord(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    Engine::Trace::Emit("analytics", {{"name", name}, {"params", std::move(traced)}});
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["type"] = "user_property";
    record["name"] = name;
    record["value"] = value;
    std::lock_guard lock(state->mutex);
    // Only the latest value per name is kept for UserProperty, but each call appends its own
    // record.
    state->userProperties.insert_or_assign(std::string(name), std::string(value));
    state->AppendRecord(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> LocalAnalytics::UserProperty(std::string_view name) {
    std::lock_guard lock(state->mutex);
    auto it = state->userProperties.find(name);
    if (it == state->userProperties.end()) return std::nullopt;
    return it->second;
}

int64_t LocalAnalytics::EventCount() {
    std::lock_guard lock(state->mutex);
    return state->eventCount;
}

void LocalAnalytics::SetDataDir(std::filesystem::path dir) {
    std::lock_guard lock(state->mutex);
    // The open file and its failure flag belong to the old directory, so both are reset together
    // with the path, under one lock that keeps a record from landing halfway through the change.
    state->file.Close();
    state->fileFailed = false;
    state->dataDir = std::move(dir);
}

std::filesystem::path LocalAnalytics::EventLogPath() {
    std::lock_guard lock(state->mutex);
    return state->dataDir.empty() ? std::filesystem::path() : state->dataDir / "analytics.jsonl";
}

void LocalAnalytics::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(state->mutex);
    state->dependencyStatus = status;
}

void LocalAnalytics::SetLatency(double seconds) {
    state->thread.SetLatency(seconds);
}

bool LocalAnalytics::WaitForPendingWork(double maxSeconds) {
    return state->thread.WaitIdle(maxSeconds);
}

void LocalAnalytics::SetRunner(ServiceThread::Runner runner) {
    state->thread.SetRunner(runner);
}

void LocalAnalytics::HoldWork(bool hold) {
    state->thread.SetHeld(hold);
}

bool LocalAnalytics::HasWork() const {
    return state->thread.HasWork();
}

bool LocalAnalytics::RunHeldWork(double maxSeconds) {
    return state->thread.RunHeld(maxSeconds);
}

void LocalAnalytics::Shutdown() {
    state->thread.Stop();
}

}  // namespace Analytics
