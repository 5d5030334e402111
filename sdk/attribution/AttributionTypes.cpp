/*
 * Converts the environment and log level to and from their text names, and works out which log
 * level a configuration really gives.
 */
#include "sdk/attribution/AttributionTypes.h"

#include <array>
#include <cctype>

namespace Attribution {
namespace {
// Indexed by the numeric value of LogLevel, so the order must match the enum.
constexpr std::array<const char*, 7> LEVEL_NAMES = {"Verbose", "Debug",  "Info",    "Warn",
                                                    "Error",   "Assert", "Suppress"};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

const char* EnvironmentName(Environment environment) {
    return environment == Environment::Production ? "production" : "sandbox";
}

const char* LogLevelName(LogLevel level) {
    auto i = static_cast<size_t>(level);
    // A value cast from outside the enum, negative ones included, fails the bound and reads as
    // "Info".
    return i < LEVEL_NAMES.size() ? LEVEL_NAMES[i] : "Info";
}

// Matches whole names in any case: "warn" gives index 3, Warn, while "warning" gives nothing.
std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (size_t i = 0; i < LEVEL_NAMES.size(); ++i)
        if (equalsIgnoreCase(name, LEVEL_NAMES[i])) return static_cast<LogLevel>(i);
    return std::nullopt;
}

LogLevel AttributionConfig::GetLogLevel() const {
    if (logLevel == LogLevel::Suppress && !allowSuppress) return LogLevel::Assert;
    return logLevel;
}

}  // namespace Attribution
