/*
 * Fetches remote values from a file and resolves keys against them and the defaults. FetchAsync
 * marks the fetch pending and posts fetchNow to the service's thread, which leaves its result in
 * the fetched set; ActivateFetched moves that set into the active one, and GetValue looks there
 * before the defaults. All these sets live in the shared ServiceState under its mutex, which is
 * released during file reading and callbacks.
 */
#include "sdk/analytics/LocalRemoteConfig.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/analytics/RemoteConfigFile.h"
#include "sdk/analytics/ServiceState.h"

namespace Analytics {
namespace {

// Defaults are stored as text, the same form as remote values, so GetValue can treat both alike: 5
// becomes "5" and true becomes "true".
std::string defaultText(const DefaultValue& value) {
    struct Visitor {
        std::string operator()(int64_t v) const { return fmt::format("{}", v); }
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

// Runs on the service's thread, so diagnostics go to the main thread's log.
void postLog(const detail::ServiceState& s, Engine::LogLevel level, std::string text) {
    s.PostToMainThread([level, text = std::move(text)] { Engine::Log::Write(level, text); });
}

// Missing and Malformed both fail the fetch but are logged differently, as information and as an
// error. Malformed also covers a file that is too large or cannot be read.
enum class ReadResult { Ok, Missing, Malformed };

ReadResult readRemoteFile(const std::filesystem::path& file,
                          std::map<std::string, std::string>& values, std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails it returns false, so the
    // file counts as missing.
    if (!std::filesystem::exists(file, ec)) return ReadResult::Missing;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return ReadResult::Malformed;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > REMOTE_CONFIG_MAX_BYTES) {
        error = "file is larger than 1 MiB";
        return ReadResult::Malformed;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This catches a file that failed to open. An empty file sets the fail bit on text, not on in,
    // so it goes on to the parser as an empty string.
    if (!in) {
        error = "cannot be read";
        return ReadResult::Malformed;
    }
    return ParseRemoteConfig(text.str(), values, error) ? ReadResult::Ok : ReadResult::Malformed;
}

// Copies its settings under the lock, works without it, then locks again to store the outcome.
// Each path sets lastFetch before calling done, so the callback can already read the result.
void fetchNow(detail::ServiceState& s, const LocalRemoteConfig::FetchCallback& done) {
    bool completes, useCache;
    std::filesystem::path file;
    {
        std::lock_guard lock(s.mutex);
        completes = s.fetchCompletes;
        // The first fetch finds cached false and reads the source. After a success, later ones
        // skip both the network check and the file, unless developer mode is on.
        useCache = s.cached && !s.settings.IsDeveloperMode;
        file = s.sourcePath;
    }
    if (!completes) {
        {
            std::lock_guard lock(s.mutex);
            s.lastFetch = LastFetchStatus::Failure;
        }
        if (done) done(false);
        return;
    }
    // A fetch needs the network unless the cache answers, as the real service's does.
    if (!useCache && s.InternetReachability() == Engine::NetworkReachability::NotReachable) {
        {
            std::lock_guard lock(s.mutex);
            s.lastFetch = LastFetchStatus::Failure;
        }
        postLog(s, Engine::LogLevel::Info,
                "Remote config: the network is offline; the defaults stay");
        if (done) done(true);
        return;
    }
    std::map<std::string, std::string> values;
    ReadResult result = ReadResult::Ok;
    // With no source path the result stays Ok and values stays empty. That still counts as a new
    // set, and activating it clears earlier remote values so that the defaults show through.
    if (!useCache && !file.empty()) {
        std::string error;
        result = readRemoteFile(file, values, error);
        if (result == ReadResult::Missing)
            postLog(s, Engine::LogLevel::Info,
                    fmt::format("Remote config: {} not found; the defaults stay", file.string()));
        else if (result == ReadResult::Malformed)
            postLog(
                s, Engine::LogLevel::Error,
                fmt::format("Remote config: {} is malformed ({}); ignored", file.string(), error));
    }
    {
        std::lock_guard lock(s.mutex);
        if (result != ReadResult::Ok) {
            s.lastFetch = LastFetchStatus::Failure;
        } else {
            s.lastFetch = LastFetchStatus::Success;
            // A fetch served from the cache leaves fetched and hasFetched alone. If the earlier
            // values were already activated, it reports Success yet the next ActivateFetched
            // returns false.
            if (!useCache) {
                s.fetched.clear();
                for (auto& [k, v] : values) s.fetched.emplace(k, std::move(v));
                s.hasFetched = true;
                s.cached = true;
            }
        }
    }
    // True means the fetch ran to its end, not that it succeeded; LastFetch tells the two apart.
    if (done) done(true);
}

}  // namespace

LocalRemoteConfig& LocalRemoteConfig::Current() {
    return LocalAnalytics::Current().RemoteConfig();
}

void LocalRemoteConfig::SetSourcePath(std::filesystem::path file) {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    s.sourcePath = std::move(file);
}

std::filesystem::path LocalRemoteConfig::SourcePath() {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    return s.sourcePath;
}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, DefaultValue>& defaults) {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    // Replaces the whole set rather than merging: a key absent from the new defaults is gone.
    s.defaults.clear();
    for (const auto& [key, value] : defaults) s.defaults.emplace(key, defaultText(value));
}

ConfigSettings LocalRemoteConfig::Settings() {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    return s.settings;
}

void LocalRemoteConfig::SetSettings(const ConfigSettings& settings) {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    s.settings = settings;
}

void LocalRemoteConfig::FetchAsync(FetchCallback done) {
    auto& s = state;
    {
        std::lock_guard lock(s.mutex);
        // Set before posting; done afterwards, it could overwrite the result of a task that had
        // already finished.
        s.lastFetch = LastFetchStatus::Pending;
    }
    detail::ServiceState* service = &s;
    s.thread.Post([service, done = std::move(done)] { fetchNow(*service, done); });
}

LastFetchStatus LocalRemoteConfig::LastFetch() {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    return s.lastFetch;
}

bool LocalRemoteConfig::ActivateFetched() {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    if (!s.hasFetched) return false;
    // The active set is replaced as a whole, so a key missing from the new values falls back to
    // its default. The clear is needed because a moved-from map has unspecified contents.
    s.active = std::move(s.fetched);
    s.fetched.clear();
    s.hasFetched = false;
    return true;
}

// Values fetched but not yet activated are not seen here. The returned value carries its source,
// so a caller can tell a remote value from a default with the same text.
RemoteConfigValue LocalRemoteConfig::GetValue(std::string_view key) {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    if (auto it = s.active.find(key); it != s.active.end())
        return RemoteConfigValue(it->second, ValueSource::Remote);
    if (auto it = s.defaults.find(key); it != s.defaults.end())
        return RemoteConfigValue(it->second, ValueSource::Default);
    return RemoteConfigValue();
}

void LocalRemoteConfig::SetFetchCompletes(bool completes) {
    auto& s = state;
    std::lock_guard lock(s.mutex);
    // Read when a fetch runs, so it also affects fetches already queued.
    s.fetchCompletes = completes;
}

}  // namespace Analytics
