#pragma once
// The local remote-configuration service. Fetching reads the remote values file
// (--remote-config FILE) on the service's thread; fetched values count once activated.
// No file set: the fetch succeeds with no remote values. Offline, or with a file that is
// missing, the fetch fails; one that is malformed is logged and fails it: the defaults stay.
// A failed fetch still completes, as the real service's does.
// Outside developer mode a fetch after a successful one serves the cached values, as
// within the real service's cache expiry.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/RemoteConfigValue.h"

namespace Analytics {

namespace detail {
struct ServiceState;
}

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct ConfigSettings {
    bool IsDeveloperMode = false;
};

// Part of the analytics service (LocalAnalytics::RemoteConfig()), which owns it.
class LocalRemoteConfig {
  public:
    // The installed runtime's. Main thread only; callbacks on the service's thread are
    // given the service instead.
    static LocalRemoteConfig& Current();

    explicit LocalRemoteConfig(detail::ServiceState& state) : state(state) {}
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    void SetSourcePath(std::filesystem::path file);
    std::filesystem::path SourcePath();

    // Any thread.
    void SetDefaults(const std::map<std::string, DefaultValue>& defaults);
    ConfigSettings Settings();
    void SetSettings(const ConfigSettings& settings);

    // `done(completed)` runs on the service's thread; completed is false only when the
    // fetch did not finish (SetFetchCompletes(false)).
    using FetchCallback = std::function<void(bool completed)>;
    void FetchAsync(FetchCallback done);
    LastFetchStatus LastFetch();
    // Makes the fetched values current; false when there was nothing new.
    bool ActivateFetched();

    // Remote value if activated, else the default, else the static value (empty text).
    RemoteConfigValue GetValue(std::string_view key);

    // --- behaviour ---
    void SetFetchCompletes(bool completes);

  private:
    detail::ServiceState& state;
};

}  // namespace Analytics
