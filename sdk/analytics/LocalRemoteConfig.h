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

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct ConfigSettings {
    bool IsDeveloperMode = false;
};

class LocalRemoteConfig {
  public:
    static void SetSourcePath(std::filesystem::path file);
    static std::filesystem::path SourcePath();

    // Any thread.
    static void SetDefaults(const std::map<std::string, DefaultValue>& defaults);
    static ConfigSettings Settings();
    static void SetSettings(const ConfigSettings& settings);

    // `done(completed)` runs on the service's thread; completed is false only when the
    // fetch did not finish (SetFetchCompletes(false)).
    using FetchCallback = std::function<void(bool completed)>;
    static void FetchAsync(FetchCallback done);
    static LastFetchStatus LastFetch();
    // Makes the fetched values current; false when there was nothing new.
    static bool ActivateFetched();

    // Remote value if activated, else the default, else the static value (empty text).
    static RemoteConfigValue GetValue(std::string_view key);

    // --- behaviour ---
    static void SetFetchCompletes(bool completes);
};

}  // namespace Analytics
