/*
 * Passes each placement's ad unit id from the configuration to MoPubClient, adding analytics on
 * the way. The public methods differ only in the config field they name and the kind of ad; the
 * private helpers do the work. Shows append logging handlers to the caller's callbacks before
 * handing them over, so the counting happens when those callbacks fire, not when the show is
 * requested. A placement with an empty id never reaches MoPubClient: preloads drop it and shows
 * report it through onFail.
 */
#include "game/ads/AppMoPubClient.h"

#include <utility>

#include "game/ads/MoPubClient.h"
#include "game/analytics/AppAdjustClient.h"
#include "game/analytics/AppFirebaseClient.h"
#include "game/app/ApplicationConfig.h"

namespace AppNativeSDKClient {

using NativeSDK::MoPubSDK::MoPubClient;

namespace {
// The configured id of one placement, read afresh at each call.
std::string adUnitIdOf(std::string AppMoPubClientConfig::*field) {
    // The pointer to member lets one function serve all four placements. The id comes back as a
    // copy, so it does not depend on the configuration staying unchanged.
    return ApplicationConfig::Instance().MoPubConfig.*field;
}
}  // namespace

void AppMoPubClient::PreloadStageClearInterstitialAd() {
    preloadInterstitialAd(adUnitIdOf(&AppMoPubClientConfig::StageClearInterstitialAdUnitId));
}
void AppMoPubClient::ShowStageClearInterstitialAd(AdReadyCallback onReady, AdFailCallback onFail,
                                                  AdCloseCallback onClose) {
    showInterstitialAd(adUnitIdOf(&AppMoPubClientConfig::StageClearInterstitialAdUnitId),
                       std::move(onReady), std::move(onFail), std::move(onClose));
}
void AppMoPubClient::PreloadContinueInterstitialAd() {
    preloadInterstitialAd(adUnitIdOf(&AppMoPubClientConfig::ContinueInterstitialAdUnitId));
}
void AppMoPubClient::ShowContinueInterstitialAd(AdReadyCallback onReady, AdFailCallback onFail,
                                                AdCloseCallback onClose) {
    showInterstitialAd(adUnitIdOf(&AppMoPubClientConfig::ContinueInterstitialAdUnitId),
                       std::move(onReady), std::move(onFail), std::move(onClose));
}
void AppMoPubClient::PreloadCoinBoostRewardedMovieAd() {
    preloadRewardedMovieAd(adUnitIdOf(&AppMoPubClientConfig::CoinBoostRewardedMovieAdUnitId));
}
void AppMoPubClient::ShowCoinBoostRewardedMovieAd(AdReadyCallback onReady, AdFailCallback onFail,
                                                  AdCloseCallback onClose,
                                                  AdRewardCallback onReward) {
    showRewardedMovieAd(adUnitIdOf(&AppMoPubClientConfig::CoinBoostRewardedMovieAdUnitId),
                        std::move(onReady), std::move(onFail), std::move(onClose),
                        std::move(onReward));
}
// Continue has two placements, interstitial and rewarded video, each with its own config field, so
// one id can be left empty without disabling the other.
void AppMoPubClient::PreloadContinueRewardedMovieAd() {
    preloadRewardedMovieAd(adUnitIdOf(&AppMoPubClientConfig::ContinueRewardedMovieAdUnitId));
}
void AppMoPubClient::ShowContinueRewardedMovieAd(AdReadyCallback onReady, AdFailCallback onFail,
                                                 AdCloseCallback onClose,
                                                 AdRewardCallback onReward) {
    showRewardedMovieAd(adUnitIdOf(&AppMoPubClientConfig::ContinueRewardedMovieAdUnitId),
                        std::move(onReady), std::move(onFail), std::move(onClose),
                        std::move(onReward));
}

void AppMoPubClient::preloadInterstitialAd(const std::string& adUnitId) {
    // A preload has no callbacks to report through, so an empty id just returns.
    if (adUnitId.empty()) return;
    MoPubClient::Instance().PreloadInterstitialAd(adUnitId);
}

void AppMoPubClient::preloadRewardedMovieAd(const std::string& adUnitId) {
    if (adUnitId.empty()) return;
    MoPubClient::Instance().PreloadRewardedMovieAd(adUnitId);
}

void AppMoPubClient::showInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                                        AdFailCallback onFail, AdCloseCallback onClose) {
    if (adUnitId.empty()) {
        // The refusal is delivered inside this call, before any logger is attached, so neither an
        // impression nor a completion is counted.
        if (onFail) onFail("", EMPTY_ID_ERROR);
        return;
    }
    // The bookkeeping runs after the caller's handlers, and never twice.
    onReady.Remove(&logAdImpression);
    // With one caller handler A the order is now A, logAdImpression. The Android client appends
    // its show action after both, so the impression is logged just before the ad is put on screen.
    onReady += AdReadyCallback(&logAdImpression);
    onClose.Remove(&logAdComplete);
    onClose += AdCloseCallback(&logAdComplete);
    MoPubClient::Instance().ShowInterstitialAd(adUnitId, std::move(onReady), std::move(onFail),
                                               std::move(onClose));
}

void AppMoPubClient::showRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                                         AdFailCallback onFail, AdCloseCallback onClose,
                                         AdRewardCallback onReward) {
    if (adUnitId.empty()) {
        if (onFail) onFail("", EMPTY_ID_ERROR);
        return;
    }
    // A rewarded video is complete when it pays out; closing it reports nothing.
    onReady.Remove(&logAdImpression);
    onReady += AdReadyCallback(&logAdImpression);
    onReward.Remove(&logAdComplete);
    // The callback type picks the three-argument overload of logAdComplete. Adding a logger to
    // onClose as well would count one video twice.
    onReward += AdRewardCallback(&logAdComplete);
    MoPubClient::Instance().ShowRewardedMovieAd(adUnitId, std::move(onReady), std::move(onFail),
                                                std::move(onClose), std::move(onReward));
}

// The ad unit id is ignored, so impressions of all four placements add up under one item name,
// each as a spend of 1.
void AppMoPubClient::logAdImpression(std::string) {
    AppAdjustClient::TrackAdImpressionEvent();
    AppFirebaseClient::LogEventSpendVirtualCurrency(adsItemName, VirtualCurrencyName::AdImpression,
                                                    1);
}

void AppMoPubClient::logAdComplete(std::string) {
    AppAdjustClient::TrackAdCompleteEvent();
    AppFirebaseClient::LogEventSpendVirtualCurrency(adsItemName, VirtualCurrencyName::AdComplete,
                                                    1);
}

// Drops the label and the amount: a reward of 50 is still logged as one completion.
void AppMoPubClient::logAdComplete(std::string adUnitId, std::optional<std::string>, float) {
    logAdComplete(std::move(adUnitId));
}

}  // namespace AppNativeSDKClient
