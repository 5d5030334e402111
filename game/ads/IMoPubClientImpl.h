#pragma once
// What every ad client implementation offers. Nothing returns an outcome: it reaches the
// caller through the callbacks, keyed by the ad unit id.
#include <string>

#include "game/ads/AdCallback.h"
#include "game/ads/MoPubClientConfig.h"

namespace NativeSDK::MoPubSDK {

class IMoPubClientImpl {
  public:
    virtual ~IMoPubClientImpl() = default;
    virtual bool IsReady() const = 0;
    // `config` may be absent.
    virtual void Initialize(const MoPubClientConfig* config) = 0;
    virtual void PreloadInterstitialAd(const std::string& adUnitId) = 0;
    virtual void ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                                    AdFailCallback onFail, AdCloseCallback onClose) = 0;
    virtual void PreloadRewardedMovieAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                                     AdFailCallback onFail, AdCloseCallback onClose,
                                     AdRewardCallback onReward) = 0;
};

}  // namespace NativeSDK::MoPubSDK
