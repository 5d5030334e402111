/*
 * Keeps a local table of defaults and answers typed reads from it. Initialize completes on the
 * spot, on the caller's thread, with no service involved.
 */
#include "game/analytics/FirebaseClientImplNull.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace NativeSDK::FirebaseSDK::FirebaseClientImpl {

FirebaseClientImplNull& FirebaseClientImplNull::Instance() {
    return Engine::Runtime::Current().Get<FirebaseClientImplNull>();
}

void FirebaseClientImplNull::Initialize(const FirebaseClientConfig* config, bool) {
    // A config without defaults leaves the existing table alone. The table is filled before the
    // flags are set, so OnComplete can already read from it.
    if (config && config->RemoteConfigDefaults)
        remoteConfigDefaults = *config->RemoteConfigDefaults;
    isReady.store(true, std::memory_order_release);
    isUpToDate.store(true, std::memory_order_release);
    if (config && config->OnComplete) config->OnComplete(*this);
}

void FirebaseClientImplNull::SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) {
    // Replaces the whole table; keys missing from the new map are gone.
    if (defaults) remoteConfigDefaults = *defaults;
}

template <typename T>
const T* FirebaseClientImplNull::stored(std::string_view key, const char* kind) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = remoteConfigDefaults.find(key);
    if (it == remoteConfigDefaults.end()) return nullptr;
    // Kinds must match exactly: an integer 5 read as a double logs an error and gives 0.0.
    const T* value = std::get_if<T>(&it->second);
    if (!value)
        Engine::Log::ErrorF("Remote config default {} is not a {}; read as empty", key, kind);
    return value;
}

int64_t FirebaseClientImplNull::GetRemoteConfigValueAsLong(std::string_view key) {
    const int64_t* v = stored<int64_t>(key, "Long");
    return v ? *v : 0;
}

double FirebaseClientImplNull::GetRemoteConfigValueAsDouble(std::string_view key) {
    const double* v = stored<double>(key, "Double");
    return v ? *v : 0.0;
}

std::optional<std::string> FirebaseClientImplNull::GetRemoteConfigValueAsString(
    std::string_view key) {
    const auto* v = stored<std::optional<std::string>>(key, "String");
    // A default stored as an absent string comes back absent, while an unknown key gives a
    // present, empty string.
    return v ? *v : std::optional<std::string>(std::string());
}

bool FirebaseClientImplNull::GetRemoteConfigValueAsBoolean(std::string_view key) {
    const bool* v = stored<bool>(key, "Boolean");
    return v ? *v : false;
}

}  // namespace NativeSDK::FirebaseSDK::FirebaseClientImpl
