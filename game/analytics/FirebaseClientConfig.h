#pragma once
// What the analytics client is started with: the remote-configuration defaults and the
// two outcome handlers.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace NativeSDK::FirebaseSDK {

class IFirebaseClientImpl;

// A default value: a 64-bit integer, a double, a string (which may be absent) or a bool.
using RemoteConfigValue = std::variant<int64_t, double, std::optional<std::string>, bool>;
using RemoteConfigDefaultMap = std::map<std::string, RemoteConfigValue, std::less<>>;

std::string RemoteConfigValueToString(const RemoteConfigValue& value);
// "{key=value, ...}", or "null" when absent.
std::string RemoteConfigDefaultsToString(const RemoteConfigDefaultMap* defaults);
// "True" / "False", as the call log writes bools.
const char* BoolText(bool value);

struct FirebaseClientConfig {
    std::optional<RemoteConfigDefaultMap> RemoteConfigDefaults;
    // Called once the service is ready and the remote configuration fetched; runs on the
    // analytics service's thread.
    std::function<void(IFirebaseClientImpl&)> OnComplete;
    // Called with the error text; delivered on the main thread.
    std::function<void(const std::string&)> OnFail;

    std::string ToString() const;
};

}  // namespace NativeSDK::FirebaseSDK
