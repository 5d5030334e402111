#include "sdk/analytics/LocalAnalytics.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdk/analytics/ServiceState.h"

namespace Analytics {
namespace {

constexpr size_t NAME_MAX_LENGTH = 40;
constexpr size_t TEXT_MAX_LENGTH = 100;

bool validName(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX_LENGTH) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Cuts at a character boundary so a Japanese name stays valid UTF-8.
std::string clipped(const std::string& text) {
    if (text.size() <= TEXT_MAX_LENGTH) return text;
    size_t end = TEXT_MAX_LENGTH;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

void LocalAnalytics::CheckAndFixDependenciesAsync(DependencyCallback done) {
    detail::Service().thread.Post([done = std::move(done)] {
        DependencyStatus status;
        {
            auto& s = detail::Service();
            std::lock_guard lock(s.mutex);
            status = s.dependencyStatus;
        }
        if (done) done(status);
    });
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    if (!validName(name)) {
        Engine::Log::WarningF("Analytics: event name \"{}\" is not valid; dropped", name);
        return;
    }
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
        auto& s = detail::Service();
        std::lock_guard lock(s.mutex);
        ++s.eventCount;
        s.AppendRecord(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    Engine::Trace::Emit("analytics", {{"name", name}, {"params", std::move(traced)}});
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["type"] = "user_property";
    record["name"] = name;
    record["value"] = value;
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    s.userProperties.insert_or_assign(std::string(name), std::string(value));
    s.AppendRecord(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> LocalAnalytics::UserProperty(std::string_view name) {
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    auto it = s.userProperties.find(name);
    if (it == s.userProperties.end()) return std::nullopt;
    return it->second;
}

int64_t LocalAnalytics::EventCount() {
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    return s.eventCount;
}

void LocalAnalytics::SetDataDir(std::filesystem::path dir) {
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    s.file.Close();
    s.fileFailed = false;
    s.dataDir = std::move(dir);
}

std::filesystem::path LocalAnalytics::EventLogPath() {
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    return s.dataDir.empty() ? std::filesystem::path() : s.dataDir / "analytics.jsonl";
}

void LocalAnalytics::SetDependencyStatus(DependencyStatus status) {
    auto& s = detail::Service();
    std::lock_guard lock(s.mutex);
    s.dependencyStatus = status;
}

void LocalAnalytics::SetLatency(double seconds) {
    detail::Service().thread.SetLatency(seconds);
}

bool LocalAnalytics::WaitForPendingWork(double maxSeconds) {
    return detail::Service().thread.WaitIdle(maxSeconds);
}

void LocalAnalytics::SetRunner(ServiceThread::Runner runner) {
    detail::Service().thread.SetRunner(runner);
}

void LocalAnalytics::HoldWork(bool hold) {
    detail::Service().thread.SetHeld(hold);
}

bool LocalAnalytics::RunHeldWork(double maxSeconds) {
    return detail::Service().thread.RunHeld(maxSeconds);
}

void LocalAnalytics::Shutdown() {
    detail::Service().thread.Stop();
}

void LocalAnalytics::Reset() {
    auto& s = detail::Service();
    s.thread.SetRunner(ServiceThread::DefaultRunner());
    s.thread.SetLatency(0);
    s.thread.SetHeld(false);
    std::lock_guard lock(s.mutex);
    s.ResetRecords();
}

}  // namespace Analytics
