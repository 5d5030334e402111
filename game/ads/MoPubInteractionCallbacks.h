#pragma once
// The callbacks of one ad request, and whether its ad has been loaded.
#include <memory>
#include <optional>
#include <string>

#include "game/ads/AdCallback.h"

namespace NativeSDK::MoPubSDK {

class MoPubInteractionCallbacks {
  public:
    MoPubInteractionCallbacks(AdReadyCallback onReady, AdFailCallback onFail,
                              AdCloseCallback onClose, AdRewardCallback onReward);

    bool IsReady() const { return isReady; }
    void TriggerOnReady(std::string adUnitId);
    void TriggerOnFail(std::string adUnitId, std::string error);
    void TriggerOnClose(std::string adUnitId);
    void TriggerOnReward(std::string adUnitId, std::optional<std::string> label, float amount);

    // A set with no callbacks, for preloads.
    static std::shared_ptr<MoPubInteractionCallbacks> CreateEmptyCallbacks();

    // Text form for the log.
    std::string ToString() const;

  private:
    bool isReady = false;
    AdReadyCallback onReady;
    AdFailCallback onFail;
    AdCloseCallback onClose;
    AdRewardCallback onReward;
};

}  // namespace NativeSDK::MoPubSDK
