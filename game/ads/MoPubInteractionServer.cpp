/*
 * Routes ad SDK events to callback sets kept in one map keyed by ad unit id. RegisterCallbacks
 * puts a set in; an SDK event then reaches its on...Event handler, which logs it and, if it
 * matters to the request, goes through a trigger method to fireReady, fireFail, fireClose or
 * fireReward. Game callbacks run inside these methods and may call back into the registry, so sets
 * are held by shared pointer and `ending` marks the one hearing its outcome. Events arrive only
 * between OnEnable and OnDisable, and OnDestroy retires the instance for its runtime.
 */
#include "game/ads/MoPubInteractionServer.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "sdk/ad_network/LocalAdNetwork.h"

namespace NativeSDK::MoPubSDK {

// The record belongs to the current runtime, so a new runtime starts with no instance and a clear
// destroyed flag.
MoPubInteractionServer::Slot& MoPubInteractionServer::slot() {
    return Engine::Runtime::Current().Get<Slot>();
}

// Looks for an instance in order of cost: the recorded one, one already in the scene, then a new
// one. With no active scene both helpers give null, which is stored harmlessly, and the next call
// tries again.
MoPubInteractionServer* MoPubInteractionServer::Instance() {
    Slot& s = slot();
    if (s.instance) return s.instance;
    // Checked before searching or creating, so a late call during shutdown cannot bring the
    // registry back on a new object.
    if (s.hasBeenDestroyed) return nullptr;
    s.instance = findExistingInstance();
    if (!s.instance) s.instance = createNewInstance();
    return s.instance;
}

// Finds a component that was put in the scene by other means than createNewInstance, so that a
// second one is not added.
MoPubInteractionServer* MoPubInteractionServer::findExistingInstance() {
    Engine::Scene* scene = Engine::SceneManager::ActiveScene();
    if (!scene) return nullptr;
    MoPubInteractionServer* found = nullptr;
    scene->Walk([&found](Engine::GameObject& obj) {
        // The walk goes on after a match, so this test keeps the first one found. Objects already
        // marked destroyed are passed over, since their component is about to go.
        if (found || obj.IsDestroyed()) return;
        found = obj.GetComponent<MoPubInteractionServer>();
    });
    return found;
}

// The pointer returned does not own the component; OnDestroy clears the recorded copy when the
// component goes.
MoPubInteractionServer* MoPubInteractionServer::createNewInstance() {
    if (!Engine::SceneManager::ActiveScene()) return nullptr;
    Engine::GameObject& obj = Engine::GameObject::Create("MoPubInteractionServer(Singleton)");
    return &obj.AddComponent<MoPubInteractionServer>();
}

// What happens depends on the entry already held for the id. For example, a first call for "a"
// stores set 1 and returns true. A second call before the ad has loaded swaps in set 2 and returns
// false, and the later loaded event reaches set 2 only.
bool MoPubInteractionServer::RegisterCallbacks(
    const std::string& adUnitId, std::shared_ptr<MoPubInteractionCallbacks> callbacks) {
    // This refusal runs no callback and logs nothing, so the return value is the caller's only
    // sign of it.
    if (!callbacks || adUnitId.empty()) return false;
    const std::string id = adUnitId;  // the caller's string may change under its callbacks

    // Any kind of reachability counts as online.
    if (Engine::Host::InternetReachability() == Engine::NetworkReachability::NotReachable) {
        // The passed set is never stored on this path, so it has to hear the failure here.
        callbacks->TriggerOnFail(id, OFFLINE_ERROR);
        Engine::Log::InfoF(
            "<color=orange>Passed {0} is cancelled by "
            "MoPubInteractionServer.RegisterCallbacks({0}, "
            "{1})</color>",
            id, callbacks->ToString());
        // An offline retry made from inside a set's own fail, close or reward callback gets null
        // here, so that set is not failed a second time.
        if (auto pending = cancellable(id)) {
            // Out first: its failure may register this unit again.
            onGoingAdRequests.erase(id);
            // `pending` still holds the set after the erase, so it outlives its own callback.
            pending->TriggerOnFail(id, OFFLINE_ERROR);
            Engine::Log::InfoF(
                "<color=orange>Registered {0} is cancelled by "
                "MoPubInteractionServer.RegisterCallbacks({0}, {1})</color>",
                id, callbacks->ToString());
        }
        return false;
    }

    // Looked up only after the offline branch has returned, because the callbacks run there can
    // change the map and leave an iterator stale.
    auto it = onGoingAdRequests.find(id);
    if (it == onGoingAdRequests.end()) {
        // The set is moved into the map, so `callbacks` is null from here on and only `id` may be
        // used.
        onGoingAdRequests.emplace(id, std::move(callbacks));
        Engine::Log::InfoF("<color=green>{0} registered to MoPubInteractionServer</color>", id);
        return true;
    }
    if (it->second->IsReady()) {
        // The ad is loaded: the new set takes it over and is told at once.
        it->second = callbacks;
        // Called through the parameter and not through `it`: the callback may remove or replace
        // the entry, and the parameter keeps the set alive meanwhile.
        callbacks->TriggerOnReady(id);
        Engine::Log::InfoF("<color=grey>{0} is ready to show, OnReady callback fired</color>", id);
        return false;
    }
    // Still loading: the new set gets the answer; the replaced one hears nothing.
    it->second = std::move(callbacks);
    Engine::Log::InfoF("<color=grey>{0} is not ready, wait for done request</color>", id);
    return false;
}

// Works from a copy of the ids, because each failure callback may add or remove entries and so
// upset a loop over the map itself. An entry added by a callback survives unless its id is still
// ahead in the copied list.
void MoPubInteractionServer::ClearAllCallbacks() {
    if (onGoingAdRequests.empty()) return;
    std::vector<std::string> ids;
    ids.reserve(onGoingAdRequests.size());
    for (const auto& [id, set] : onGoingAdRequests) ids.push_back(id);
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        // Looked up afresh for each id: an earlier callback may have removed the entry or put
        // another set in its place. A set that is hearing its outcome right now is passed over and
        // stays in the map for the running fire method to remove.
        auto set = cancellable(id);
        if (!set) continue;
        // Removed before the callback runs, so that a callback which registers the same id online
        // finds no entry, gets true and has its new set kept.
        onGoingAdRequests.erase(id);
        set->TriggerOnFail(id, OFFLINE_ERROR);
        Engine::Log::InfoF(
            "<color=orange>{0} is cancelled by MoPubInteractionServer.ClearAllCallbacks()</color>",
            id);
    }
}

// Gives back a shared pointer and not a reference into the map, so the caller's set stays valid
// even if a callback erases the entry.
std::shared_ptr<MoPubInteractionCallbacks> MoPubInteractionServer::registered(
    const std::string& adUnitId) const {
    auto it = onGoingAdRequests.find(adUnitId);
    return it == onGoingAdRequests.end() ? nullptr : it->second;
}

// Null means either that nothing is registered or that the registered set is the one in `ending`;
// callers treat both as nothing to cancel.
std::shared_ptr<MoPubInteractionCallbacks> MoPubInteractionServer::cancellable(
    const std::string& adUnitId) const {
    auto set = registered(adUnitId);
    return set.get() == ending ? nullptr : set;
}

namespace {
// Marks the set whose outcome is being delivered, for as long as its callback runs: a play
// ends once, so going offline inside that callback must not fail the same set again.
class EndingScope {
  public:
    // Binds to the server's `ending` field by reference and saves its old value before overwriting
    // it.
    EndingScope(const MoPubInteractionCallbacks*& slot, const MoPubInteractionCallbacks* set)
        : slot(slot), previous(slot) {
        slot = set;
    }
    // Puts back the earlier mark and not null, since deliveries can nest. If the callback of set A
    // leads to the end of set B, the field goes null, A, B, A, null.
    ~EndingScope() { slot = previous; }
    EndingScope(const EndingScope&) = delete;
    EndingScope& operator=(const EndingScope&) = delete;

  private:
    const MoPubInteractionCallbacks*& slot;
    const MoPubInteractionCallbacks* previous;
};
}  // namespace

// A callback may register, replace or clear entries; the set it belongs to is held here
// until it returns.
void MoPubInteractionServer::fireReady(const std::string& adUnitId) {
    if (adUnitId.empty()) return;
    if (auto set = registered(adUnitId)) set->TriggerOnReady(adUnitId);
}

// Serves both load and playback failures. The entry stays in the map while the callback runs, with
// `ending` set, and is erased by id afterwards.
void MoPubInteractionServer::fireFail(const std::string& adUnitId, const std::string& error) {
    if (adUnitId.empty()) return;
    auto set = registered(adUnitId);
    if (!set) return;
    {
        EndingScope scope(ending, set.get());
        set->TriggerOnFail(adUnitId, error);
    }
    // The inner block has ended by now, so `ending` is back to its earlier value before the entry
    // goes.
    onGoingAdRequests.erase(adUnitId);
}

void MoPubInteractionServer::fireClose(const std::string& adUnitId) {
    if (adUnitId.empty()) return;
    auto set = registered(adUnitId);
    if (!set) return;
    {
        EndingScope scope(ending, set.get());
        set->TriggerOnClose(adUnitId);
    }
    onGoingAdRequests.erase(adUnitId);
}

// A reward ends the request just as a close does. Whichever of the two comes first for a play
// takes the entry; the other then finds nothing registered and returns without a callback.
void MoPubInteractionServer::fireReward(const std::string& adUnitId,
                                        std::optional<std::string> label, float amount) {
    if (adUnitId.empty()) return;
    auto set = registered(adUnitId);
    if (!set) return;
    {
        EndingScope scope(ending, set.get());
        set->TriggerOnReward(adUnitId, std::move(label), amount);
    }
    onGoingAdRequests.erase(adUnitId);
}

// Interstitial and rewarded events share the same map and the same fire methods. An id therefore
// has one entry across both kinds, and an event of either kind acts on it.
void MoPubInteractionServer::triggerOnReadyInterstitialAd(const std::string& adUnitId) {
    fireReady(adUnitId);
}
void MoPubInteractionServer::triggerOnFailInterstitialAd(const std::string& adUnitId,
                                                         const std::string& error) {
    fireFail(adUnitId, error);
}
void MoPubInteractionServer::triggerOnCloseInterstitialAd(const std::string& adUnitId) {
    fireClose(adUnitId);
}
void MoPubInteractionServer::triggerOnReadyRewardedMovieAd(const std::string& adUnitId) {
    fireReady(adUnitId);
}
void MoPubInteractionServer::triggerOnFailRewardedMovieAd(const std::string& adUnitId,
                                                          const std::string& error) {
    fireFail(adUnitId, error);
}
void MoPubInteractionServer::triggerOnCloseRewardedMovieAd(const std::string& adUnitId) {
    fireClose(adUnitId);
}
void MoPubInteractionServer::triggerOnRewardRewardedMovieAd(const std::string& adUnitId,
                                                            std::optional<std::string> label,
                                                            float amount) {
    fireReward(adUnitId, std::move(label), amount);
}

// ---- SDK events: log first, then the effect ----

void MoPubInteractionServer::onSdkInitializedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("<color=green>MoPubInteractionServer.onSdkInitializedEvent({0})</color>",
                       adUnitId);
}
void MoPubInteractionServer::onInterstitialLoadedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("<color=green>MoPubInteractionServer.onInterstitialLoadedEvent({0})</color>",
                       adUnitId);
    triggerOnReadyInterstitialAd(adUnitId);
}
void MoPubInteractionServer::onInterstitialFailedEvent(const std::string& adUnitId,
                                                       const std::string& error) {
    Engine::Log::InfoF(
        "<color=orange>MoPubInteractionServer.onInterstitialFailedEvent({0}, {1})</color>",
        adUnitId, error);
    triggerOnFailInterstitialAd(adUnitId, error);
}
// Showing and clicking leave the entry alone, since the request ends only with a dismissal or a
// failure.
void MoPubInteractionServer::onInterstitialShownEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onInterstitialShownEvent({0})", adUnitId);
}
void MoPubInteractionServer::onInterstitialClickedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onInterstitialClickedEvent({0})", adUnitId);
}
// Dismissal ends the request, so the next online registration for this id returns true and the
// caller loads a new ad.
void MoPubInteractionServer::onInterstitialDismissedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onInterstitialDismissedEvent({0})", adUnitId);
    triggerOnCloseInterstitialAd(adUnitId);
}
void MoPubInteractionServer::onInterstitialExpiredEvent(const std::string& adUnitId) {
    // A loaded ad that expired stays registered as ready.
    Engine::Log::InfoF("MoPubInteractionServer.onInterstitialExpiredEvent({0})", adUnitId);
}
void MoPubInteractionServer::onRewardedVideoLoadedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("<color=green>MoPubInteractionServer.onRewardedVideoLoadedEvent({0}</color>",
                       adUnitId);
    triggerOnReadyRewardedMovieAd(adUnitId);
}
void MoPubInteractionServer::onRewardedVideoFailedEvent(const std::string& adUnitId,
                                                        const std::string& error) {
    Engine::Log::InfoF(
        "<color=orange>MoPubInteractionServer.onRewardedVideoFailedEvent({0}, {1})</color>",
        adUnitId, error);
    triggerOnFailRewardedMovieAd(adUnitId, error);
}
void MoPubInteractionServer::onRewardedVideoExpiredEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onRewardedVideoExpiredEvent({0})", adUnitId);
}
void MoPubInteractionServer::onRewardedVideoShownEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onRewardedVideoShownEvent({0})", adUnitId);
}
void MoPubInteractionServer::onRewardedVideoClickedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onRewardedVideoClickedEvent({0})", adUnitId);
}
// A playback failure takes the same path as a load failure, so the callback can tell them apart
// only by the error text.
void MoPubInteractionServer::onRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                                              const std::string& error) {
    Engine::Log::InfoF(
        "<color=orange>MoPubInteractionServer.onRewardedVideoFailedToPlayEvent({0}, {1})</color>",
        adUnitId, error);
    triggerOnFailRewardedMovieAd(adUnitId, error);
}
// The label is copied into the optional, so on this path it holds a value even when the text is
// empty.
void MoPubInteractionServer::onRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                                                const std::string& label,
                                                                float amount) {
    Engine::Log::InfoF(
        "<color=green>MoPubInteractionServer.onRewardedVideoReceivedRewardEvent({0}, {1}, "
        "{2})</color>",
        adUnitId, label, amount);
    triggerOnRewardRewardedMovieAd(adUnitId, label, amount);
}
void MoPubInteractionServer::onRewardedVideoClosedEvent(const std::string& adUnitId) {
    Engine::Log::InfoF(
        "<color=green>MoPubInteractionServer.onRewardedVideoClosedEvent({0})</color>", adUnitId);
    triggerOnCloseRewardedMovieAd(adUnitId);
}
void MoPubInteractionServer::onRewardedVideoLeavingApplicationEvent(const std::string& adUnitId) {
    Engine::Log::InfoF("MoPubInteractionServer.onRewardedVideoLeavingApplicationEvent({0})",
                       adUnitId);
}

// ---- lifecycle ----

void MoPubInteractionServer::OnEnable() {
    // A second subscription would run each handler twice per event and overwrite the tokens needed
    // to remove the first.
    if (subscribed) return;
    AdNetwork::AdNetworkEvents& ev = AdNetwork::LocalAdNetwork::Events();
    // Wraps a member function as a handler that captures a bare `this`, so the component must
    // unsubscribe before it is gone.
    auto unit = [this](void (MoPubInteractionServer::*h)(const std::string&)) {
        return [this, h](const std::string& id) { (this->*h)(id); };
    };
    auto withError =
        [this](void (MoPubInteractionServer::*h)(const std::string&, const std::string&)) {
            return [this, h](const std::string& id, const std::string& e) { (this->*h)(id, e); };
        };
    using S = MoPubInteractionServer;
    // Tokens are stored in subscription order, and OnDisable reads them back in that same order.
    // The 16 subscriptions fill the array exactly, so a new event needs a larger array and a
    // matching line at the same position in OnDisable.
    size_t i = 0;
    subscriptions[i++] = ev.SdkInitialized.Subscribe(unit(&S::onSdkInitializedEvent));
    subscriptions[i++] = ev.InterstitialLoaded.Subscribe(unit(&S::onInterstitialLoadedEvent));
    subscriptions[i++] = ev.InterstitialFailed.Subscribe(withError(&S::onInterstitialFailedEvent));
    subscriptions[i++] = ev.InterstitialShown.Subscribe(unit(&S::onInterstitialShownEvent));
    subscriptions[i++] = ev.InterstitialClicked.Subscribe(unit(&S::onInterstitialClickedEvent));
    subscriptions[i++] = ev.InterstitialDismissed.Subscribe(unit(&S::onInterstitialDismissedEvent));
    subscriptions[i++] = ev.InterstitialExpired.Subscribe(unit(&S::onInterstitialExpiredEvent));
    subscriptions[i++] = ev.RewardedVideoLoaded.Subscribe(unit(&S::onRewardedVideoLoadedEvent));
    subscriptions[i++] =
        ev.RewardedVideoFailed.Subscribe(withError(&S::onRewardedVideoFailedEvent));
    subscriptions[i++] = ev.RewardedVideoExpired.Subscribe(unit(&S::onRewardedVideoExpiredEvent));
    subscriptions[i++] = ev.RewardedVideoShown.Subscribe(unit(&S::onRewardedVideoShownEvent));
    subscriptions[i++] = ev.RewardedVideoClicked.Subscribe(unit(&S::onRewardedVideoClickedEvent));
    subscriptions[i++] =
        ev.RewardedVideoFailedToPlay.Subscribe(withError(&S::onRewardedVideoFailedToPlayEvent));
    // Written out by hand because its three arguments fit neither wrapper above.
    subscriptions[i++] = ev.RewardedVideoReceivedReward.Subscribe(
        [this](const std::string& id, const std::string& label, float amount) {
            onRewardedVideoReceivedRewardEvent(id, label, amount);
        });
    subscriptions[i++] = ev.RewardedVideoClosed.Subscribe(unit(&S::onRewardedVideoClosedEvent));
    subscriptions[i++] = ev.RewardedVideoLeavingApplication.Subscribe(
        unit(&S::onRewardedVideoLeavingApplicationEvent));
    subscribed = true;
}

// Stops event delivery but leaves the registered requests in the map, so they are still there if
// the component is enabled again.
void MoPubInteractionServer::OnDisable() {
    if (!subscribed) return;
    subscribed = false;
    // The network may have gone before the scene, as the runtime tears down.
    AdNetwork::AdNetworkEvents* found = AdNetwork::LocalAdNetwork::FindEvents();
    if (!found) {
        // With no event source left there is nothing to unsubscribe from, so the tokens are simply
        // forgotten.
        subscriptions.fill(0);
        return;
    }
    AdNetwork::AdNetworkEvents& ev = *found;
    // Each token must go back to the event that issued it: index 0 to SdkInitialized, index 15 to
    // RewardedVideoLeavingApplication.
    size_t i = 0;
    ev.SdkInitialized.Unsubscribe(subscriptions[i++]);
    ev.InterstitialLoaded.Unsubscribe(subscriptions[i++]);
    ev.InterstitialFailed.Unsubscribe(subscriptions[i++]);
    ev.InterstitialShown.Unsubscribe(subscriptions[i++]);
    ev.InterstitialClicked.Unsubscribe(subscriptions[i++]);
    ev.InterstitialDismissed.Unsubscribe(subscriptions[i++]);
    ev.InterstitialExpired.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoLoaded.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoFailed.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoExpired.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoShown.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoClicked.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoFailedToPlay.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoReceivedReward.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoClosed.Unsubscribe(subscriptions[i++]);
    ev.RewardedVideoLeavingApplication.Unsubscribe(subscriptions[i++]);
    subscriptions.fill(0);
}

void MoPubInteractionServer::OnDestroy() {
    // The runtime may be tearing down its objects; its record may be gone already.
    Slot* s = Engine::Runtime::Current().Find<Slot>();
    // Only the recorded instance may retire the slot; destroying a spare component leaves the one
    // in use untouched.
    if (s && s->instance == this) {
        s->instance = nullptr;
        s->hasBeenDestroyed = true;
    }
}

}  // namespace NativeSDK::MoPubSDK
