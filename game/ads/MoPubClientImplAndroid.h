#pragma once
// Drives the ad SDK: registers each request's callbacks with the interaction server and
// asks the SDK for a load only when nothing is pending for the unit.
#include "game/ads/IMoPubClientImpl.h"

namespace NativeSDK::MoPubSDK::MoPubClientImpl {

class MoPubClientImplAndroid final : public IMoPubClientImpl {
  public:
    static constexpr const char* NOT_INITIALIZED_ERROR = "MoPub SDK has not initialized.";

    bool IsReady() const override;
    void Initialize(const MoPubClientConfig* config) override;
    void PreloadInterstitialAd(const std::string& adUnitId) override;
    void ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                            AdFailCallback onFail, AdCloseCallback onClose) override;
    void PreloadRewardedMovieAd(const std::string& adUnitId) override;
    void ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                             AdFailCallback onFail, AdCloseCallback onClose,
                             AdRewardCallback onReward) override;
};

}  // namespace NativeSDK::MoPubSDK::MoPubClientImpl
