#pragma once
// Turns the ad SDK's events into the callbacks of the request for each ad unit. Holds at
// most one callback set per ad unit id: the request that is loading or waiting to be shown.
// It lives on a scene object that it creates for itself on first use, and lives as long as
// that scene. Which registry is in use, and whether it has been destroyed, is kept per
// Engine::Runtime.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/MoPubInteractionCallbacks.h"

namespace NativeSDK::MoPubSDK {

class MoPubInteractionServer : public Engine::Component {
  public:
    static constexpr const char* OFFLINE_ERROR = "Network is offline";

    // None once the registry has been destroyed, and when no scene is loaded.
    static MoPubInteractionServer* Instance();

    // True: nothing was pending for the id and the caller must now send the load request.
    // False: send nothing (refused, cancelled, or a request is already under way or loaded).
    bool RegisterCallbacks(const std::string& adUnitId,
                           std::shared_ptr<MoPubInteractionCallbacks> callbacks);
    // Fails ("Network is offline") and removes every registered set.
    void ClearAllCallbacks();

    size_t PendingRequestCount() const { return onGoingAdRequests.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static MoPubInteractionServer* findExistingInstance();
    static MoPubInteractionServer* createNewInstance();

    void onSdkInitializedEvent(const std::string& adUnitId);
    void onInterstitialLoadedEvent(const std::string& adUnitId);
    void onInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void onInterstitialShownEvent(const std::string& adUnitId);
    void onInterstitialClickedEvent(const std::string& adUnitId);
    void onInterstitialDismissedEvent(const std::string& adUnitId);
    void onInterstitialExpiredEvent(const std::string& adUnitId);
    void onRewardedVideoLoadedEvent(const std::string& adUnitId);
    void onRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void onRewardedVideoExpiredEvent(const std::string& adUnitId);
    void onRewardedVideoShownEvent(const std::string& adUnitId);
    void onRewardedVideoClickedEvent(const std::string& adUnitId);
    void onRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void onRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount);
    void onRewardedVideoClosedEvent(const std::string& adUnitId);
    void onRewardedVideoLeavingApplicationEvent(const std::string& adUnitId);

    void triggerOnReadyInterstitialAd(const std::string& adUnitId);
    void triggerOnFailInterstitialAd(const std::string& adUnitId, const std::string& error);
    void triggerOnCloseInterstitialAd(const std::string& adUnitId);
    void triggerOnReadyRewardedMovieAd(const std::string& adUnitId);
    void triggerOnFailRewardedMovieAd(const std::string& adUnitId, const std::string& error);
    void triggerOnCloseRewardedMovieAd(const std::string& adUnitId);
    void triggerOnRewardRewardedMovieAd(const std::string& adUnitId,
                                        std::optional<std::string> label, float amount);

    // The shared effects: ready keeps the entry; the ends remove it once the callback is done.
    void fireReady(const std::string& adUnitId);
    void fireFail(const std::string& adUnitId, const std::string& error);
    void fireClose(const std::string& adUnitId);
    void fireReward(const std::string& adUnitId, std::optional<std::string> label, float amount);
    std::shared_ptr<MoPubInteractionCallbacks> registered(const std::string& adUnitId) const;
    // A set that may be failed for going offline: not the one hearing its outcome right now.
    std::shared_ptr<MoPubInteractionCallbacks> cancellable(const std::string& adUnitId) const;

    std::map<std::string, std::shared_ptr<MoPubInteractionCallbacks>> onGoingAdRequests;
    // The set whose outcome is being delivered; its callbacks may register again.
    const MoPubInteractionCallbacks* ending = nullptr;
    std::array<int, 16> subscriptions{};
    bool subscribed = false;

    // The runtime's record of the registry in use.
    struct Slot {
        MoPubInteractionServer* instance = nullptr;
        bool hasBeenDestroyed = false;
    };
    static Slot& slot();
};

}  // namespace NativeSDK::MoPubSDK
