/*
 * Turns the game's stages, currencies and content types into the text names analytics receives,
 * then forwards to FirebaseClient. Remote config reads pass straight through.
 */
#include "game/analytics/AppFirebaseClient.h"

#include <fmt/format.h>

#include <cctype>

#include "game/analytics/FirebaseClient.h"

namespace AppNativeSDKClient {

using NativeSDK::FirebaseSDK::FirebaseClient;

// Stage 12 becomes "stage.12". Start, end and spend events share this form, so they can be matched
// by name.
std::string AppFirebaseClient::levelName(int stage) {
    return fmt::format("stage.{0}", stage);
}

// Puts an underscore before each capital except the first character: "StageSelect" gives
// "stage_select". Runs of capitals are split too, so "UIMenu" gives "u_i_menu".
std::string AppFirebaseClient::convertToSnakeCase(std::string_view camelCasedText) {
    std::string snake;
    // Twice the length is the upper limit, as each character adds at most one underscore, so the
    // string does not grow again.
    snake.reserve(camelCasedText.size() * 2);
    for (size_t i = 0; i < camelCasedText.size(); ++i) {
        // The cast matters: passing a negative char to isupper or tolower is undefined behaviour.
        auto c = static_cast<unsigned char>(camelCasedText[i]);
        if (i >= 1 && std::isupper(c)) snake += '_';
        snake += static_cast<char>(std::tolower(c));
    }
    return snake;
}

void AppFirebaseClient::LogEventLevelStart(int stage) {
    FirebaseClient::Instance().LogEventLevelStart(levelName(stage));
}

// A cleared stage logs two events: the level end, then a spend of 1 Stage currency under the same
// level name. A failed stage logs only the first.
void AppFirebaseClient::LogEventLevelEnd(int stage, bool success) {
    FirebaseClient::Instance().LogEventLevelEnd(levelName(stage), success ? "cleared" : "failed");
    if (success) LogEventSpendVirtualCurrency(levelName(stage), VirtualCurrencyName::Stage, 1);
}

void AppFirebaseClient::LogEventPostScore(int64_t score, int64_t level,
                                          const std::optional<std::string>& character) {
    FirebaseClient::Instance().LogEventPostScore(score, level, character);
}

// The currency name is sent just as VirtualCurrencyNameToString gives it, without the snake case
// step used for content types.
void AppFirebaseClient::LogEventEarnVirtualCurrency(VirtualCurrencyName virtualCurrencyName,
                                                    int64_t value) {
    FirebaseClient::Instance().LogEventEarnVirtualCurrency(
        VirtualCurrencyNameToString(virtualCurrencyName), value);
}

void AppFirebaseClient::LogEventSpendVirtualCurrency(std::string_view itemName,
                                                     VirtualCurrencyName virtualCurrencyName,
                                                     int64_t value) {
    FirebaseClient::Instance().LogEventSpendVirtualCurrency(
        itemName, VirtualCurrencyNameToString(virtualCurrencyName), value);
}

// Only the content type is converted; the item id goes out unchanged.
void AppFirebaseClient::LogEventSelectContent(ContentType contentType, std::string_view itemId) {
    FirebaseClient::Instance().LogEventSelectContent(
        convertToSnakeCase(ContentTypeToString(contentType)), itemId);
}

int64_t AppFirebaseClient::GetRemoteConfigValueAsLong(std::string_view key) {
    return FirebaseClient::Instance().GetRemoteConfigValueAsLong(key);
}

double AppFirebaseClient::GetRemoteConfigValueAsDouble(std::string_view key) {
    return FirebaseClient::Instance().GetRemoteConfigValueAsDouble(key);
}

std::optional<std::string> AppFirebaseClient::GetRemoteConfigValueAsString(std::string_view key) {
    return FirebaseClient::Instance().GetRemoteConfigValueAsString(key);
}

bool AppFirebaseClient::GetRemoteConfigValueAsBoolean(std::string_view key) {
    return FirebaseClient::Instance().GetRemoteConfigValueAsBoolean(key);
}

}  // namespace AppNativeSDKClient
