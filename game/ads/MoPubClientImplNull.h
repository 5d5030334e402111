#pragma once
// Stands in while no SDK is bound: every show plays at once and ends at once.
#include "game/ads/IMoPubClientImpl.h"

namespace NativeSDK::MoPubSDK::MoPubClientImpl {

class MoPubClientImplNull final : public IMoPubClientImpl {
  public:
    static MoPubClientImplNull& Instance();

    bool IsReady() const override { return true; }
    void Initialize(const MoPubClientConfig*) override {}
    void PreloadInterstitialAd(const std::string&) override {}
    void ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                            AdFailCallback onFail, AdCloseCallback onClose) override;
    void PreloadRewardedMovieAd(const std::string&) override {}
    void ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                             AdFailCallback onFail, AdCloseCallback onClose,
                             AdRewardCallback onReward) override;
};

}  // namespace NativeSDK::MoPubSDK::MoPubClientImpl
