/*
 * Looks up event tokens in the application configuration and sends those that are set through
 * AdjustClient.
 */
#include "game/analytics/AppAdjustClient.h"

#include "game/analytics/AdjustClient.h"
#include "game/app/ApplicationConfig.h"

namespace AppNativeSDKClient {

using NativeSDK::AdjustSDK::AdjustClient;

// Scans the list in order and stops at the first entry for the stage, even if its token is empty.
// With entries (3, "") and (3, "x"), clearing stage 3 sends nothing.
void AppAdjustClient::TrackStageClearEvent(int stage) {
    const auto& events = ApplicationConfig::Instance().AdjustConfig.StageClearEventList;
    for (const auto& entry : events) {
        if (entry.Stage != stage) continue;
        if (!entry.EventToken.empty()) AdjustClient::Instance().TrackEvent(entry.EventToken);
        return;
    }
}

void AppAdjustClient::TrackAdImpressionEvent() {
    const auto& token = ApplicationConfig::Instance().AdjustConfig.AdImpressionEvent;
    if (!token.empty()) AdjustClient::Instance().TrackEvent(token);
}

void AppAdjustClient::TrackAdCompleteEvent() {
    const auto& token = ApplicationConfig::Instance().AdjustConfig.AdCompleteEvent;
    if (!token.empty()) AdjustClient::Instance().TrackEvent(token);
}

}  // namespace AppNativeSDKClient
