#pragma once
// The ad unit ids of the game's four placements; they also make up the ad client's
// start record.
#include <string>

#include "game/ads/MoPubClientConfig.h"

namespace AppNativeSDKClient {

struct AppMoPubClientConfig : NativeSDK::MoPubSDK::MoPubClientConfig {
    std::string StageClearInterstitialAdUnitId;
    std::string ContinueInterstitialAdUnitId;
    std::string CoinBoostRewardedMovieAdUnitId;
    std::string ContinueRewardedMovieAdUnitId;

    // Fills the inherited lists (distinct ids, in order; empty ones kept) and AnyAdUnitId
    // (the stage-clear interstitial's id) in place and returns this record as the ad
    // client takes it.
    NativeSDK::MoPubSDK::MoPubClientConfig& BuildForSDKInitialization();

    // Ids masked.
    std::string ToString() const;
};

}  // namespace AppNativeSDKClient
