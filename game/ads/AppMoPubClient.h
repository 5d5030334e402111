#pragma once
// The game's four named ad placements. Each reads its ad unit id from the application
// configuration at the call and adds the game's ad bookkeeping around every show: the
// impression when the ad is about to go on screen, the completion when an interstitial is
// closed or a rewarded video pays out.
#include <optional>
#include <string>

#include "game/ads/AdCallback.h"

namespace AppNativeSDKClient {

class AppMoPubClient {
  public:
    using AdReadyCallback = NativeSDK::MoPubSDK::AdReadyCallback;
    using AdFailCallback = NativeSDK::MoPubSDK::AdFailCallback;
    using AdCloseCallback = NativeSDK::MoPubSDK::AdCloseCallback;
    using AdRewardCallback = NativeSDK::MoPubSDK::AdRewardCallback;

    static constexpr const char* EMPTY_ID_ERROR = "adUnitId is null or empty";

    AppMoPubClient() = delete;

    static void PreloadStageClearInterstitialAd();
    static void ShowStageClearInterstitialAd(AdReadyCallback onReady, AdFailCallback onFail,
                                             AdCloseCallback onClose);
    static void PreloadContinueInterstitialAd();
    static void ShowContinueInterstitialAd(AdReadyCallback onReady, AdFailCallback onFail,
                                           AdCloseCallback onClose);
    static void PreloadCoinBoostRewardedMovieAd();
    static void ShowCoinBoostRewardedMovieAd(AdReadyCallback onReady, AdFailCallback onFail,
                                             AdCloseCallback onClose, AdRewardCallback onReward);
    static void PreloadContinueRewardedMovieAd();
    static void ShowContinueRewardedMovieAd(AdReadyCallback onReady, AdFailCallback onFail,
                                            AdCloseCallback onClose, AdRewardCallback onReward);

  private:
    // Item name of the ad impression and completion spends.
    static constexpr const char* adsItemName = "advertise";

    static void preloadInterstitialAd(const std::string& adUnitId);
    static void preloadRewardedMovieAd(const std::string& adUnitId);
    static void showInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                                   AdFailCallback onFail, AdCloseCallback onClose);
    static void showRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                                    AdFailCallback onFail, AdCloseCallback onClose,
                                    AdRewardCallback onReward);

    static void logAdImpression(std::string adUnitId);
    static void logAdComplete(std::string adUnitId);
    static void logAdComplete(std::string adUnitId, std::optional<std::string> label, float amount);
};

}  // namespace AppNativeSDKClient
