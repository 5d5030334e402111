#pragma once
// The game's one gateway to the ad SDK for interstitials and rewarded videos: a
// process-wide facade over the current implementation. Until Initialize binds the SDK
// implementation, calls go to the null one, which answers every show as if it had played.
// One per Engine::Runtime.
#include <memory>
#include <string>

#include "game/ads/IMoPubClientImpl.h"

namespace NativeSDK::MoPubSDK {

class MoPubClient final : public IMoPubClientImpl {
  public:
    static MoPubClient& Instance();

    MoPubClient() = default;
    MoPubClient(const MoPubClient&) = delete;
    MoPubClient& operator=(const MoPubClient&) = delete;

    bool IsReady() const override;
    void Initialize(const MoPubClientConfig* config) override;
    void PreloadInterstitialAd(const std::string& adUnitId) override;
    void ShowInterstitialAd(const std::string& adUnitId, AdReadyCallback onReady,
                            AdFailCallback onFail, AdCloseCallback onClose) override;
    void PreloadRewardedMovieAd(const std::string& adUnitId) override;
    void ShowRewardedMovieAd(const std::string& adUnitId, AdReadyCallback onReady,
                             AdFailCallback onFail, AdCloseCallback onClose,
                             AdRewardCallback onReward) override;

  private:
    IMoPubClientImpl& preparedImpl() const;
    static std::unique_ptr<IMoPubClientImpl> createInstance();

    // `impl` is the current implementation: the owned SDK one once bound, else the shared
    // null one.
    mutable IMoPubClientImpl* impl = nullptr;
    std::unique_ptr<IMoPubClientImpl> boundImpl;
};

}  // namespace NativeSDK::MoPubSDK
