/*
 * Plays a show by running the caller's callbacks one after another inside the same call, so they
 * have finished when the show returns; onFail is ignored, as nothing here reports a failure.
 */
#include "game/ads/MoPubClientImplNull.h"

#include <optional>
#include <string>

#include "engine/core/Runtime.h"

namespace NativeSDK::MoPubSDK::MoPubClientImpl {

MoPubClientImplNull& MoPubClientImplNull::Instance() {
    return Engine::Runtime::Current().Get<MoPubClientImplNull>();
}

void MoPubClientImplNull::ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                                             AdFailCallback, AdCloseCallback onClose) {
    const std::string id = adUnitId;
    if (onReady) onReady(id);
    if (onClose) onClose(id);
}

void MoPubClientImplNull::ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                                              AdFailCallback, AdCloseCallback onClose,
                                              AdRewardCallback onReward) {
    const std::string id = adUnitId;
    if (onReady) onReady(id);
    if (onClose) onClose(id);
    // The payout has no label and an amount of 0, so the call itself, not the amount, signals the
    // reward.
    if (onReward) onReward(id, std::nullopt, 0.0f);
}

}  // namespace NativeSDK::MoPubSDK::MoPubClientImpl
