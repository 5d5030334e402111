#pragma once
// The remote-configuration defaults of the build, as entries of text values with their
// declared kinds.
#include <optional>
#include <string>
#include <vector>

#include "game/analytics/FirebaseClientConfig.h"

namespace AppNativeSDKClient {

enum class RemoteConfigType : int { Long = 0, Double = 1, String = 2, Boolean = 3 };

struct RemoteConfigEntry {
    std::optional<std::string> Key;
    std::optional<std::string> Value;  // the default written as text
    RemoteConfigType Type = RemoteConfigType::Long;
};

struct AppFirebaseClientConfig {
    std::vector<RemoteConfigEntry> RemoteConfigEntryList;

    // Entries in list order; one without key, of an unknown kind or whose value does not
    // read as its kind is left out, and a key seen before keeps its first value. The last
    // two are errors of the configuration asset and are logged.
    NativeSDK::FirebaseSDK::RemoteConfigDefaultMap BuildRemoteConfigDefaultsForSDKInitialization()
        const;
};

}  // namespace AppNativeSDKClient
