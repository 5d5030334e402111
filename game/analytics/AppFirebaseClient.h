#pragma once
// The game's analytics vocabulary: game facts turned into the analytics client's events,
// with the game's naming of stages ("stage.12"), currencies and content types.
// Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/analytics/ContentType.h"
#include "game/analytics/VirtualCurrencyName.h"

namespace AppNativeSDKClient {

class AppFirebaseClient {
  public:
    AppFirebaseClient() = delete;

    static void LogEventLevelStart(int stage);
    // A clear also spends one "Stage" under the stage's level name.
    static void LogEventLevelEnd(int stage, bool success);
    static void LogEventPostScore(int64_t score, int64_t level,
                                  const std::optional<std::string>& character);
    static void LogEventEarnVirtualCurrency(VirtualCurrencyName virtualCurrencyName, int64_t value);
    static void LogEventSpendVirtualCurrency(std::string_view itemName,
                                             VirtualCurrencyName virtualCurrencyName,
                                             int64_t value);
    static void LogEventSelectContent(ContentType contentType, std::string_view itemId);

    static int64_t GetRemoteConfigValueAsLong(std::string_view key);
    static double GetRemoteConfigValueAsDouble(std::string_view key);
    static std::optional<std::string> GetRemoteConfigValueAsString(std::string_view key);
    static bool GetRemoteConfigValueAsBoolean(std::string_view key);

  private:
    friend struct AppFirebaseClientTestAccess;
    static std::string levelName(int stage);
    static std::string convertToSnakeCase(std::string_view camelCasedText);
};

}  // namespace AppNativeSDKClient
