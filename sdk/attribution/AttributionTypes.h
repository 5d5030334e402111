#pragma once
// What the local attribution service is started with and what it tracks.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Attribution {

enum class Environment { Sandbox, Production };
const char* EnvironmentName(Environment environment);  // "sandbox", "production"

// The service's own log verbosity, most verbose first.
enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
const char* LogLevelName(LogLevel level);  // "Verbose" ... "Suppress"
std::optional<LogLevel> ParseLogLevel(std::string_view name);

class AttributionConfig {
  public:
    // Suppress silences the service only when `allowSuppressLogLevel` is set; otherwise
    // it means Assert.
    AttributionConfig(std::string appToken, Environment environment, bool allowSuppressLogLevel)
        : appToken(std::move(appToken)),
          environment(environment),
          allowSuppress(allowSuppressLogLevel) {}
    void SetLogLevel(LogLevel level) { logLevel = level; }

    const std::string& AppToken() const { return appToken; }
    Environment GetEnvironment() const { return environment; }
    bool AllowSuppressLogLevel() const { return allowSuppress; }
    LogLevel GetLogLevel() const;  // as it takes effect

  private:
    std::string appToken;
    Environment environment;
    bool allowSuppress;
    LogLevel logLevel = LogLevel::Info;
};

class AttributionEvent {
  public:
    explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
    const std::string& EventToken() const { return token; }

  private:
    std::string token;
};

}  // namespace Attribution
