/*
 * Turns the configured list of text entries into the typed defaults map given to remote
 * configuration. An entry has to pass three gates in order: a non-empty key, a known kind, and
 * text that reads completely as that kind. A failing entry is dropped by itself, so one bad line
 * costs one default and the rest still go in. The parsers set their output only on success and
 * answer with a bool; the logging is left to the code that knows the key.
 */
#include "game/app/AppFirebaseClientConfig.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"

namespace AppNativeSDKClient {
namespace {

using NativeSDK::FirebaseSDK::RemoteConfigValue;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Plain decimal text with an optional sign.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
    text = trimmed(text);
    // std::from_chars takes a leading minus but not a plus, so "+5" would be refused without this
    // step.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12abc" stops at the a and "1.5" read as an integer stops at
    // the point, so both are refused. A number too large for T arrives here as an error code.
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    // from_chars also reads "inf" and "nan", which would pass the test above.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseBool(std::string_view text, bool& out) {
    text = trimmed(text);
    // Only the text's side is lowered, so the words passed in must be lower case themselves.
    auto equals = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equals("true"))
        out = true;
    else if (equals("false"))
        out = false;
    else
        return false;
    return true;
}

const char* typeName(RemoteConfigType type) {
    switch (type) {
        case RemoteConfigType::Long:
            return "Long";
        case RemoteConfigType::Double:
            return "Double";
        case RemoteConfigType::String:
            return "String";
        case RemoteConfigType::Boolean:
            return "Boolean";
    }
    return "unknown";
}

// The entry's value read as its kind; nullopt (logged) when it does not read.
std::optional<RemoteConfigValue> readValue(const RemoteConfigEntry& entry) {
    const std::string& key = *entry.Key;
    // Answered before the missing-value test because a string default may be null: it passes on as
    // an empty optional, while the other kinds need text to parse.
    if (entry.Type == RemoteConfigType::String)
        return RemoteConfigValue(std::in_place_type<std::optional<std::string>>, entry.Value);
    if (!entry.Value) {
        Engine::Log::ErrorF("ApplicationConfig: remote config default {} ({}) has no value", key,
                            typeName(entry.Type));
        return std::nullopt;
    }
    const std::string& text = *entry.Value;
    bool ok = false;
    RemoteConfigValue value;
    switch (entry.Type) {
        case RemoteConfigType::Long: {
            int64_t v = 0;
            ok = parseNumber(text, v);
            value = v;
            break;
        }
        case RemoteConfigType::Double: {
            double v = 0;
            ok = parseNumber(text, v);
            value = v;
            break;
        }
        case RemoteConfigType::Boolean: {
            bool v = false;
            ok = parseBool(text, v);
            value = v;
            break;
        }
        case RemoteConfigType::String:
            break;
    }
    if (!ok) {
        Engine::Log::ErrorF("ApplicationConfig: remote config default {} = \"{}\" is not a {}", key,
                            text, typeName(entry.Type));
        return std::nullopt;
    }
    return value;
}

// The asset reader casts integers to the enum unchecked, so a value such as 7 can arrive here and
// is dropped without a log line. A new kind has to raise this bound as well.
bool knownType(RemoteConfigType type) {
    auto v = static_cast<int>(type);
    return v >= 0 && v <= 3;
}

}  // namespace

NativeSDK::FirebaseSDK::RemoteConfigDefaultMap
AppFirebaseClientConfig::BuildRemoteConfigDefaultsForSDKInitialization() const {
    NativeSDK::FirebaseSDK::RemoteConfigDefaultMap defaults;
    for (const RemoteConfigEntry& entry : RemoteConfigEntryList) {
        // readValue dereferences the key, so this test has to come first.
        if (!entry.Key || entry.Key->empty()) continue;
        if (!knownType(entry.Type)) continue;
        std::optional<RemoteConfigValue> value = readValue(entry);
        if (!value) continue;
        // emplace leaves an existing key alone: 1 then 2 under the same key keeps 1. An entry that
        // failed to read never took the key, so a later good one with that key still gets in.
        if (!defaults.emplace(*entry.Key, std::move(*value)).second)
            Engine::Log::ErrorF(
                "ApplicationConfig: remote config default {} is listed twice; the first stays",
                *entry.Key);
    }
    return defaults;
}

}  // namespace AppNativeSDKClient
