/*
 * Logs requests with their arguments and forwards them to whichever implementation is current.
 * Callers reach the shared object through Instance; preparedImpl picks the target of each
 * forwarded call, and Initialize replaces it. Initialize has to come before the first preload or
 * show meant for the real SDK, since earlier calls are answered by the null implementation and are
 * not replayed.
 */
#include "game/ads/MoPubClient.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/MoPubClientImplAndroid.h"
#include "game/ads/MoPubClientImplNull.h"

namespace NativeSDK::MoPubSDK {

MoPubClient& MoPubClient::Instance() {
    return Engine::Runtime::Current().Get<MoPubClient>();
}

IMoPubClientImpl& MoPubClient::preparedImpl() const {
    // Chosen on first use, which is why impl is mutable: even the const IsReady can set it. The
    // null object is not owned here, so it stays out of boundImpl.
    if (!impl) impl = &MoPubClientImpl::MoPubClientImplNull::Instance();
    return *impl;
}

std::unique_ptr<IMoPubClientImpl> MoPubClient::createInstance() {
    return std::make_unique<MoPubClientImpl::MoPubClientImplAndroid>();
}

bool MoPubClient::IsReady() const {
    return preparedImpl().IsReady();
}

void MoPubClient::Initialize(const MoPubClientConfig* config) {
    Engine::Log::InfoF("MoPubClient.Initialize({0})", config ? config->ToString() : "null");
    // On a repeat call this destroys the object bound before, so impl must be repointed before
    // anything uses it. The binding happens even with a null config.
    boundImpl = createInstance();
    impl = boundImpl.get();
    impl->Initialize(config);
}

void MoPubClient::PreloadInterstitialAd(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubClient.PreloadInterstitialAd({0}", adUnitId);
    preparedImpl().PreloadInterstitialAd(adUnitId);
}

void MoPubClient::ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                                     AdFailCallback onFail, AdCloseCallback onClose) {
    // The text is built before the callbacks are moved away below, while they still hold their
    // handlers.
    Engine::Log::InfoF("MoPubClient.ShowInterstitialAd({0}, {1}, {2}, {3})", adUnitId,
                       onReady.ToString(), onFail.ToString(), onClose.ToString());
    preparedImpl().ShowInterstitialAd(adUnitId, std::move(onReady), std::move(onFail),
                                      std::move(onClose));
}

void MoPubClient::PreloadRewardedMovieAd(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubClient.PreloadRewardedMovieAd({0}", adUnitId);
    preparedImpl().PreloadRewardedMovieAd(adUnitId);
}

void MoPubClient::ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                                      AdFailCallback onFail, AdCloseCallback onClose,
                                      AdRewardCallback onReward) {
    Engine::Log::InfoF("MoPubClient.ShowRewardedMovieAd({0}, {1}, {2}, {3}, {4})", adUnitId,
                       onReady.ToString(), onFail.ToString(), onClose.ToString(),
                       onReward.ToString());
    preparedImpl().ShowRewardedMovieAd(adUnitId, std::move(onReady), std::move(onFail),
                                       std::move(onClose), std::move(onReward));
}

}  // namespace NativeSDK::MoPubSDK
