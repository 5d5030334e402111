/*
 * Holds one request's callbacks and forwards each event to the matching one, skipping those that
 * are empty. A set from CreateEmptyCallbacks can therefore take every event with no effect beyond
 * its ready flag. The flag starts false, is set by TriggerOnReady and is not cleared again, so a
 * set describes a single load.
 */
#include "game/ads/MoPubInteractionCallbacks.h"

#include <fmt/format.h>

#include <utility>

namespace NativeSDK::MoPubSDK {

MoPubInteractionCallbacks::MoPubInteractionCallbacks(AdReadyCallback onReady, AdFailCallback onFail,
                                                     AdCloseCallback onClose,
                                                     AdRewardCallback onReward)
    : onReady(std::move(onReady)),
      onFail(std::move(onFail)),
      onClose(std::move(onClose)),
      onReward(std::move(onReward)) {}

void MoPubInteractionCallbacks::TriggerOnReady(std::string adUnitId) {
    // Set before the callback runs, so code called from it already sees IsReady as true. It is set
    // even when onReady is empty, as it is for a preload.
    isReady = true;
    if (onReady) onReady(std::move(adUnitId));
}

void MoPubInteractionCallbacks::TriggerOnFail(std::string adUnitId, std::string error) {
    if (onFail) onFail(std::move(adUnitId), std::move(error));
}

void MoPubInteractionCallbacks::TriggerOnClose(std::string adUnitId) {
    if (onClose) onClose(std::move(adUnitId));
}

void MoPubInteractionCallbacks::TriggerOnReward(std::string adUnitId,
                                                std::optional<std::string> label, float amount) {
    if (onReward) onReward(std::move(adUnitId), std::move(label), amount);
}

std::shared_ptr<MoPubInteractionCallbacks> MoPubInteractionCallbacks::CreateEmptyCallbacks() {
    return std::make_shared<MoPubInteractionCallbacks>(nullptr, nullptr, nullptr, nullptr);
}

std::string MoPubInteractionCallbacks::ToString() const {
    return fmt::format(
        "MoPubInteractionCallbacks(isReady={}, onReady={}, onFail={}, onClose={}, onReward={})",
        isReady, onReady.ToString(), onFail.ToString(), onClose.ToString(), onReward.ToString());
}

}  // namespace NativeSDK::MoPubSDK
