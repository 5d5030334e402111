/*
 * Derives the ad client's two id lists from the four placement ids, with one helper that drops a
 * repeated id.
 */
#include "game/app/AppMoPubClientConfig.h"

#include <fmt/format.h>
#include <algorithm>

namespace AppNativeSDKClient {
namespace {

void fillDistinct(std::vector<std::string>& list, const std::string& first,
                  const std::string& second) {
    // Starting from an empty list lets the build run again without piling up ids. Two equal ids
    // give one entry, and two empty ones give a single empty string.
    list.clear();
    for (const std::string* id : {&first, &second})
        if (std::find(list.begin(), list.end(), *id) == list.end()) list.push_back(*id);
}

}  // namespace

NativeSDK::MoPubSDK::MoPubClientConfig& AppMoPubClientConfig::BuildForSDKInitialization() {
    fillDistinct(InterstitialAdUnitIdList, StageClearInterstitialAdUnitId,
                 ContinueInterstitialAdUnitId);
    fillDistinct(RewardedMovieAdUnitIdList, CoinBoostRewardedMovieAdUnitId,
                 ContinueRewardedMovieAdUnitId);
    // The helper puts its first argument into the list unconditionally, so the front is the
    // stage-clear id even when that is empty.
    if (!InterstitialAdUnitIdList.empty()) AnyAdUnitId = InterstitialAdUnitIdList.front();
    return *this;
}

std::string AppMoPubClientConfig::ToString() const {
    return fmt::format(
        "AppMoPubClientConfig(StageClearInterstitialAdUnitId={}, "
        "ContinueInterstitialAdUnitId={}, CoinBoostRewardedMovieAdUnitId={}, "
        "ContinueRewardedMovieAdUnitId={})",
        StageClearInterstitialAdUnitId, ContinueInterstitialAdUnitId,
        CoinBoostRewardedMovieAdUnitId, ContinueRewardedMovieAdUnitId);
}

}  // namespace AppNativeSDKClient
