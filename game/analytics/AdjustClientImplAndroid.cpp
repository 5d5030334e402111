/*
 * Passes the game's configuration and events on to LocalAttribution. It keeps no state of its own,
 * and filters out null or empty input before the SDK sees it.
 */
#include "game/analytics/AdjustClientImplAndroid.h"

#include <string>

#include "engine/core/Log.h"
#include "sdk/attribution/LocalAttribution.h"

namespace NativeSDK::AdjustSDK::AdjustClientImpl {

void AdjustClientImplAndroid::Initialize(const AdjustClientConfig* config, bool isProductionBuild) {
    // Without a config the SDK is never started, yet AdjustClient stays bound to this object and
    // still forwards events to it.
    if (!config) {
        Engine::Log::Error("AdjustClient: no configuration; attribution is not started");
        return;
    }
    Attribution::AttributionConfig sdkConfig(config->AppToken,
                                             isProductionBuild
                                                 ? Attribution::Environment::Production
                                                 : Attribution::Environment::Sandbox,
                                             true);
    // Set before Start, which takes the finished configuration.
    sdkConfig.SetLogLevel(config->LogLevel);
    Attribution::LocalAttribution::Start(sdkConfig);
}

void AdjustClientImplAndroid::TrackEvent(const Attribution::AttributionEvent* adjustEvent) {
    if (adjustEvent) Attribution::LocalAttribution::TrackEvent(*adjustEvent);
}

void AdjustClientImplAndroid::TrackEvent(std::string_view eventToken) {
    // An empty token names no event, so it is dropped without a log line.
    if (eventToken.empty()) return;
    Attribution::LocalAttribution::TrackEvent(
        Attribution::AttributionEvent(std::string(eventToken)));
}

}  // namespace NativeSDK::AdjustSDK::AdjustClientImpl
