/*
 * Turns preloads and shows into ad SDK requests whose outcome comes back through callbacks
 * registered with the interaction server. A show appends a show action to the caller's onReady and
 * registers the set; the ad goes on screen when that ready callback runs. A preload registers an
 * empty set, so its ad is loaded without being shown. Each request first checks the SDK, the id
 * and the server; a show that fails a check reports through onFail, while a preload returns
 * silently.
 */
#include "game/ads/MoPubClientImplAndroid.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/ads/MoPubInteractionCallbacks.h"
#include "game/ads/MoPubInteractionServer.h"
#include "sdk/ad_network/LocalAdNetwork.h"

namespace NativeSDK::MoPubSDK::MoPubClientImpl {
namespace {

// Without the registry (the game scene is being torn down) nothing can hear the SDK.
constexpr const char* NO_SERVER_ERROR = "MoPubInteractionServer is not available";

// The two show actions: stateless, made once and shared by every show.
void showInterstitial(std::string adUnitId) {
    Engine::Log::InfoF("<color=green>ShowInterstitialAd {0}</color>", adUnitId);
    AdNetwork::LocalAdNetwork::ShowInterstitialAd(adUnitId);
}
void showRewardedVideo(std::string adUnitId) {
    Engine::Log::InfoF("<color=green>ShowRewardedVideo {0}</color>", adUnitId);
    AdNetwork::LocalAdNetwork::ShowRewardedVideo(adUnitId, std::nullopt);
}
// The function-local static is built on the first call, and C++ guarantees that this happens once
// even with several threads.
const AdReadyCallback& showInterstitialAction() {
    static const AdReadyCallback action(&showInterstitial);
    return action;
}
const AdReadyCallback& showRewardedVideoAction() {
    static const AdReadyCallback action(&showRewardedVideo);
    return action;
}

void requestInterstitial(const std::string& adUnitId) {
    AdNetwork::LocalAdNetwork::RequestInterstitialAd(adUnitId, "", "");
}
void requestRewardedVideo(const std::string& adUnitId) {
    AdNetwork::RewardedVideoRequest request;  // no keywords, no location, no customer id
    // Both coordinates get the no-location marker, so the request carries no position.
    request.Latitude = AdNetwork::NO_LOCATION;
    request.Longitude = AdNetwork::NO_LOCATION;
    AdNetwork::LocalAdNetwork::RequestRewardedVideo(adUnitId, request);
}

}  // namespace

// The SDK's own state is the only source, so requests are refused until the SDK reports itself
// initialised, even if Initialize has already returned.
bool MoPubClientImplAndroid::IsReady() const {
    return AdNetwork::LocalAdNetwork::IsSdkInitialized();
}

void MoPubClientImplAndroid::Initialize(const MoPubClientConfig* config) {
    // With no config the SDK is left untouched. Unless it was already initialised, later shows
    // then end in onFail with NOT_INITIALIZED_ERROR.
    if (!config) return;
    AdNetwork::LocalAdNetwork::InitializeSdk(AdNetwork::SdkConfiguration{config->AnyAdUnitId});
    AdNetwork::LocalAdNetwork::RegisterInterstitialAdUnits(config->InterstitialAdUnitIdList);
    AdNetwork::LocalAdNetwork::RegisterRewardedVideoAdUnits(config->RewardedMovieAdUnitIdList);
}

void MoPubClientImplAndroid::PreloadInterstitialAd(const std::string& adUnitId) {
    if (!IsReady() || adUnitId.empty()) return;
    MoPubInteractionServer* server = MoPubInteractionServer::Instance();
    if (!server) return;
    // Registration comes before the request so that a callback set is in place when the SDK
    // answers. The result decides whether a load is asked for; on false this method only logs.
    if (server->RegisterCallbacks(adUnitId, MoPubInteractionCallbacks::CreateEmptyCallbacks())) {
        Engine::Log::InfoF("<color=green>InterstitialAd {0} requested</color>", adUnitId);
        requestInterstitial(adUnitId);
    } else {
        Engine::Log::InfoF("<color=grey>InterstitialAd {0} not requested</color>", adUnitId);
    }
}

void MoPubClientImplAndroid::PreloadRewardedMovieAd(const std::string& adUnitId) {
    if (!IsReady() || adUnitId.empty()) return;
    MoPubInteractionServer* server = MoPubInteractionServer::Instance();
    if (!server) return;
    if (server->RegisterCallbacks(adUnitId, MoPubInteractionCallbacks::CreateEmptyCallbacks())) {
        Engine::Log::InfoF("<color=green>RewardedVideo {0} requested</color>", adUnitId);
        requestRewardedVideo(adUnitId);
    } else {
        Engine::Log::InfoF("<color=grey>RewardedVideo {0} not requested</color>", adUnitId);
    }
}

void MoPubClientImplAndroid::ShowInterstitialAd(const std::string& adUnitId,
                                                AdReadyCallback onReady, AdFailCallback onFail,
                                                AdCloseCallback onClose) {
    // A copy, because the argument is a reference: a callback run below could change or free the
    // caller's string while the id is still needed.
    const std::string id = adUnitId;
    if (!IsReady() || id.empty()) {
        // An empty id gets the same error text as an uninitialised SDK, so the message alone does
        // not tell the two apart.
        if (onFail) onFail(id, NOT_INITIALIZED_ERROR);
        return;
    }
    MoPubInteractionServer* server = MoPubInteractionServer::Instance();
    if (!server) {
        if (onFail) onFail(id, NO_SERVER_ERROR);
        return;
    }
    // The caller hears "ready" first, then the ad goes on screen.
    AdReadyCallback ready = std::move(onReady);
    ready += showInterstitialAction();
    // An interstitial has no payout, so the reward slot stays empty and TriggerOnReward on this
    // set does nothing.
    auto set = std::make_shared<MoPubInteractionCallbacks>(std::move(ready), std::move(onFail),
                                                           std::move(onClose), nullptr);
    if (server->RegisterCallbacks(id, std::move(set))) {
        Engine::Log::InfoF("<color=green>InterstitialAd {0} requested</color>", id);
        requestInterstitial(id);
    } else {
        Engine::Log::InfoF("<color=grey>InterstitialAd {0} not requested</color>", id);
    }
}

void MoPubClientImplAndroid::ShowRewardedMovieAd(const std::string& adUnitId,
                                                 AdReadyCallback onReady, AdFailCallback onFail,
                                                 AdCloseCallback onClose,
                                                 AdRewardCallback onReward) {
    const std::string id = adUnitId;
    if (!IsReady() || id.empty()) {
        if (onFail) onFail(id, NOT_INITIALIZED_ERROR);
        return;
    }
    MoPubInteractionServer* server = MoPubInteractionServer::Instance();
    if (!server) {
        if (onFail) onFail(id, NO_SERVER_ERROR);
        return;
    }
    AdReadyCallback ready = std::move(onReady);
    // Appended last, so with caller handlers A and B the order is A, B, showRewardedVideo. Work
    // that must be done before the video starts belongs in onReady.
    ready += showRewardedVideoAction();
    auto set = std::make_shared<MoPubInteractionCallbacks>(std::move(ready), std::move(onFail),
                                                           std::move(onClose), std::move(onReward));
    if (server->RegisterCallbacks(id, std::move(set))) {
        Engine::Log::InfoF("<color=green>RewardedVideo {0} requested</color>", id);
        requestRewardedVideo(id);
    } else {
        Engine::Log::InfoF("<color=grey>RewardedVideo {0} not requested</color>", id);
    }
}

}  // namespace NativeSDK::MoPubSDK::MoPubClientImpl
