/*
 * Renders the client's start-up settings as text: a single value, a map of defaults or the whole
 * config.
 */
#include "game/analytics/FirebaseClientConfig.h"

#include <fmt/format.h>

namespace NativeSDK::FirebaseSDK {

std::string RemoteConfigValueToString(const RemoteConfigValue& value) {
    // std::visit picks the overload for the held alternative, so a bool prints as True and not as
    // a number.
    struct Visitor {
        std::string operator()(int64_t v) const { return fmt::format("{}", v); }
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(const std::optional<std::string>& v) const {
            // The quotes tell the text "null" from an absent string.
            return v ? fmt::format("\"{}\"", *v) : "null";
        }
        std::string operator()(bool v) const { return BoolText(v); }
    };
    return std::visit(Visitor{}, value);
}

std::string RemoteConfigDefaultsToString(const RemoteConfigDefaultMap* defaults) {
    if (!defaults) return "null";
    std::string text = "{";
    for (const auto& [key, value] : *defaults) {
        // Anything beyond the opening brace means an entry is already written: 5 under a and true
        // under b give {a=5, b=True}.
        if (text.size() > 1) text += ", ";
        text += key;
        text += '=';
        text += RemoteConfigValueToString(value);
    }
    text += '}';
    return text;
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

std::string FirebaseClientConfig::ToString() const {
    // An absent map prints as null, an empty one as {}.
    return fmt::format(
        "FirebaseClientConfig(RemoteConfigDefaults={}, OnComplete={}, OnFail={})",
        RemoteConfigDefaultsToString(RemoteConfigDefaults ? &*RemoteConfigDefaults : nullptr),
        OnComplete ? "set" : "null", OnFail ? "set" : "null");
}

}  // namespace NativeSDK::FirebaseSDK
