/*
 * Plays an ad network inside the process: a registered unit is requested, loads after a delay, is
 * shown, and then a countdown, a possible reward and a close follow. The state is one NetworkState
 * per runtime, fetched by the static methods through net(). Outcomes are not returned by the calls
 * but arrive as events, mostly from jobs that later() posts to the main thread. A request succeeds
 * only after initialization has finished and the unit is registered, and a show needs a unit that
 * is already loaded.
 */
#include "sdk/ad_network/LocalAdNetwork.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"

namespace AdNetwork {
namespace {

constexpr const char* ERR_NOT_INITIALIZED = "Ad network is not initialized";
constexpr const char* ERR_NO_FILL = "No fill";
constexpr const char* ERR_OFFLINE = "No network connection";
constexpr const char* ERR_NOT_READY = "Ad is not ready to show";
constexpr const char* ERR_EXPIRED = "Ad has expired";
constexpr const char* ERR_PLAYBACK = "Ad playback failed";
constexpr const char* ERR_BUSY = "Another ad is on screen";

enum class InitState { None, Initializing, Initialized };
enum class UnitStatus { Idle, Loading, Loaded, Showing };

struct Unit {
    UnitStatus status = UnitStatus::Idle;
    double loadedAt = 0;
    uint64_t ticket = 0;  // identifies the request or show in flight
};

// The one ad on screen. Closing clears only `active`, so format and unit keep describing the last
// ad until the next show overwrites them.
struct ShowState {
    bool active = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double endsAt = 0;
    bool countdownDone = false;
    bool rewardGranted = false;
    uint64_t ticket = 0;
};

}  // namespace

struct NetworkState {
    InitState init = InitState::None;
    // Separate maps, so an id registered for both formats is two independent units.
    std::map<std::string, Unit> interstitials;
    std::map<std::string, Unit> rewarded;
    ShowState show;
    AdNetworkEvents events;
    AdMode mode = AdMode::Fill;
    AdTimings timings;
    bool interactive = false;
    // Loads and shows draw from the same counter, so a ticket names one of them and no other. It
    // starts at 1 because 0 is the value of a unit that has had neither.
    uint64_t nextTicket = 1;
    // Work this network scheduled runs only while it lives, and against itself, whichever
    // runtime is installed when it comes due.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

namespace {

using Network = NetworkState;

// One network per runtime.
Network& net() {
    return Engine::Runtime::Current().Get<Network>();
}

double now() {
    return Engine::Time::RealtimeSinceStartup();
}

void trace(const char* what, const std::string& unit) {
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("ad", {{"what", what}, {"unit", unit}});
}

// Runs `work(n)` on the main thread at the start of a frame, `delay` real seconds from now,
// unless the network is gone by then.
template <typename F>
void later(Network& n, double delay, F work) {
    // Held weakly so that a waiting job does not keep the flag alive; once the network is
    // destroyed the pointer expires and `self` is not touched.
    std::weak_ptr<const bool> alive = n.alive;
    Network* self = &n;
    Engine::MainThread::PostDelayed(delay, [alive, self, work = std::move(work)]() mutable {
        if (!alive.expired()) work(*self);
    });
}

// Event deliveries: traced, then handed to the subscribers.
void fireUnit(const char* name, UnitEvent& ev, const std::string& unit) {
    trace(name, unit);
    ev.Fire(unit);
}
void fireError(const char* name, UnitErrorEvent& ev, const std::string& unit,
               const std::string& error) {
    trace(name, unit);
    ev.Fire(unit, error);
}

// The names and events of one format, so that loading, showing and closing need no branch per
// format. It holds references into the network and is therefore built on the spot where an event
// is fired, not stored.
struct FormatEvents {
    const char* loadedName;
    UnitEvent& loaded;
    const char* failedName;
    UnitErrorEvent& failed;
    const char* expiredName;
    UnitEvent& expired;
    const char* shownName;
    UnitEvent& shown;
    // Interstitials have no play-failure event of their own; they report it as a failure.
    const char* playFailedName;
    UnitErrorEvent& playFailed;
    const char* closedName;
    UnitEvent& closed;
};

FormatEvents eventsOf(Network& n, AdFormat format) {
    AdNetworkEvents& e = n.events;
    if (format == AdFormat::Interstitial)
        return {"InterstitialLoaded", e.InterstitialLoaded,    "InterstitialFailed",
                e.InterstitialFailed, "InterstitialExpired",   e.InterstitialExpired,
                "InterstitialShown",  e.InterstitialShown,     "InterstitialFailed",
                e.InterstitialFailed, "InterstitialDismissed", e.InterstitialDismissed};
    return {"RewardedVideoLoaded",       e.RewardedVideoLoaded,  "RewardedVideoFailed",
            e.RewardedVideoFailed,       "RewardedVideoExpired", e.RewardedVideoExpired,
            "RewardedVideoShown",        e.RewardedVideoShown,   "RewardedVideoFailedToPlay",
            e.RewardedVideoFailedToPlay, "RewardedVideoClosed",  e.RewardedVideoClosed};
}

std::map<std::string, Unit>& unitsOf(Network& n, AdFormat format) {
    return format == AdFormat::Interstitial ? n.interstitials : n.rewarded;
}

Unit* findUnit(Network& n, AdFormat format, const std::string& id) {
    auto& units = unitsOf(n, format);
    auto it = units.find(id);
    // The pointer stays good while further units are registered, since std::map does not move its
    // elements.
    return it == units.end() ? nullptr : &it->second;
}

// Posted instead of fired, so the caller's request has returned before a subscriber hears of the
// failure.
void postFailure(Network& n, AdFormat format, const std::string& id, std::string error) {
    later(n, 0.0, [format, id, error = std::move(error)](Network& n) {
        FormatEvents ev = eventsOf(n, format);
        fireError(ev.failedName, ev.failed, id, error);
    });
}

// A loaded ad that waited too long is gone; the expiry is reported.
bool expireIfStale(Network& n, AdFormat format, const std::string& id, Unit& unit) {
    // The limit itself counts as expired: with an expiry of 60 seconds, an ad loaded at 100 is
    // good at 159 and gone at 160. The age is checked only on a request or a show, so an untouched
    // ad stays Loaded beyond it.
    if (unit.status != UnitStatus::Loaded || now() - unit.loadedAt < n.timings.ExpirySeconds)
        return false;
    // Changed at once, while the event waits, so that request() can go straight on to a new load.
    unit.status = UnitStatus::Idle;
    later(n, 0.0, [format, id](Network& n) {
        FormatEvents ev = eventsOf(n, format);
        fireUnit(ev.expiredName, ev.expired, id);
    });
    return true;
}

void request(Network& n, AdFormat format, const std::string& id) {
    trace("request", id);
    if (n.init != InitState::Initialized) {
        postFailure(n, format, id, ERR_NOT_INITIALIZED);
        return;
    }
    Unit* unit = findUnit(n, format, id);
    if (!unit) {
        postFailure(
            n, format, id,
            fmt::format("Ad unit {} is not registered for {}", id,
                        format == AdFormat::Interstitial ? "interstitials" : "rewarded videos"));
        return;
    }
    // Has to come before the switch: a stale ad then takes the Idle path and is loaded anew
    // instead of being announced as ready.
    expireIfStale(n, format, id, *unit);
    switch (unit->status) {
        case UnitStatus::Loading:
            return;  // the load under way answers this request too
        case UnitStatus::Showing:
            postFailure(n, format, id, ERR_BUSY);
            return;
        case UnitStatus::Loaded:
            // The ad in hand is announced again without a new load. loadedAt is left alone, so
            // repeated requests do not prolong its life.
            later(n, 0.0, [format, id](Network& n) {
                FormatEvents ev = eventsOf(n, format);
                fireUnit(ev.loadedName, ev.loaded, id);
            });
            return;
        case UnitStatus::Idle:
            break;
    }
    unit->status = UnitStatus::Loading;
    uint64_t ticket = unit->ticket = n.nextTicket++;
    later(n, n.timings.LoadSeconds, [format, id, ticket](Network& n) {
        Unit* u = findUnit(n, format, id);
        // Only the load that posted this job may finish it; a unit that has moved on since carries
        // another status or ticket.
        if (!u || u->status != UnitStatus::Loading || u->ticket != ticket) return;
        FormatEvents ev = eventsOf(n, format);
        // Connection and mode are read when the load ends, so a switch to NoFill during the wait
        // still makes this request fail. Being offline wins over the mode.
        if (Engine::Host::InternetReachability() == Engine::NetworkReachability::NotReachable) {
            // Set before the event fires: a subscriber that requests again from its failure
            // handler must find the unit Idle, or the new request would be swallowed as a load
            // under way.
            u->status = UnitStatus::Idle;
            fireError(ev.failedName, ev.failed, id, ERR_OFFLINE);
        } else if (n.mode == AdMode::NoFill) {
            u->status = UnitStatus::Idle;
            fireError(ev.failedName, ev.failed, id, ERR_NO_FILL);
        } else {
            u->status = UnitStatus::Loaded;
            u->loadedAt = now();
            fireUnit(ev.loadedName, ev.loaded, id);
        }
    });
}

// Takes the ad off the screen and reports the close.
void finishShow(Network& n) {
    ShowState& s = n.show;
    if (!s.active) return;
    // Cleared before the close is reported, so a subscriber can show the next ad from its handler
    // without getting ERR_BUSY.
    s.active = false;
    if (Unit* u = findUnit(n, s.format, s.unit)) u->status = UnitStatus::Idle;
    FormatEvents ev = eventsOf(n, s.format);
    std::string unit = s.unit;  // a subscriber may start another show
    fireUnit(ev.closedName, ev.closed, unit);
}

void countdownEnded(Network& n, uint64_t ticket) {
    ShowState& s = n.show;
    // A show closed early leaves its timer behind. If show 7 is closed and show 9 is running when
    // the timer of 7 comes due, the tickets differ and show 9 keeps its own countdown and reward.
    if (!s.active || s.ticket != ticket) return;
    // From here on SecondsLeft() is 0 and an interstitial can be closed.
    s.countdownDone = true;
    if (s.format == AdFormat::RewardedVideo && !s.rewardGranted) {
        // Marked before the event fires, so RewardGranted() is already true for its subscribers.
        s.rewardGranted = true;
        trace("RewardedVideoReceivedReward", s.unit);
        std::string unit = s.unit;  // a subscriber may start another show
        n.events.RewardedVideoReceivedReward.Fire(unit, REWARD_LABEL, REWARD_AMOUNT);
        // A subscriber may have closed this ad while handling the reward. Close() has then posted
        // the close event itself, and going on could end a newer show.
        if (!n.show.active || n.show.ticket != ticket) return;
    }
    // A person at the window closes it; otherwise the ad ends on its own.
    if (!n.interactive || n.mode == AdMode::Watch) finishShow(n);
}

// Puts a loaded unit on screen and posts the job that will end it. Each refusal goes through
// failPlay and arrives as the format's play-failure event.
void show(Network& n, AdFormat format, const std::string& id) {
    trace("show", id);
    auto failPlay = [&](std::string error) {
        later(n, 0.0, [format, id, error = std::move(error)](Network& n) {
            FormatEvents e = eventsOf(n, format);
            fireError(e.playFailedName, e.playFailed, id, error);
        });
    };
    if (n.init != InitState::Initialized) return failPlay(ERR_NOT_INITIALIZED);
    // One ad at a time across both formats. Checked before the unit, so a refused unit keeps its
    // loaded ad for a later try.
    if (n.show.active) return failPlay(ERR_BUSY);
    Unit* unit = findUnit(n, format, id);
    if (!unit || unit->status != UnitStatus::Loaded) return failPlay(ERR_NOT_READY);
    // A stale ad produces two events, the expiry and the failure to play.
    if (expireIfStale(n, format, id, *unit)) return failPlay(ERR_EXPIRED);
    if (n.mode == AdMode::PlayFail) {
        unit->status = UnitStatus::Idle;  // the ad is used up
        return failPlay(ERR_PLAYBACK);
    }

    unit->status = UnitStatus::Showing;
    // Replaces the ticket of the load; the unit and the show now share this one.
    uint64_t ticket = unit->ticket = n.nextTicket++;
    double length = format == AdFormat::Interstitial ? n.timings.InterstitialSeconds
                                                     : n.timings.RewardedSeconds;
    ShowState& s = n.show;
    s.active = true;
    s.format = format;
    s.unit = id;
    s.endsAt = now() + length;
    s.countdownDone = false;
    s.rewardGranted = false;
    s.ticket = ticket;
    later(n, 0.0, [format, id](Network& n) {
        FormatEvents e = eventsOf(n, format);
        fireUnit(e.shownName, e.shown, id);
    });
    if (n.mode == AdMode::CloseEarly) {
        // Capped at half the length so that the close comes before the end: with CloseEarlySeconds
        // at 3, a 4-second ad closes after 2. No countdown job is posted in this mode, so no
        // reward can be paid.
        later(n, std::min(n.timings.CloseEarlySeconds, length * 0.5), [ticket](Network& n) {
            if (n.show.active && n.show.ticket == ticket) finishShow(n);
        });
    } else {
        later(n, length, [ticket](Network& n) { countdownEnded(n, ticket); });
    }
}

}  // namespace

void LocalAdNetwork::InitializeSdk(const SdkConfiguration& config) {
    Network& n = net();
    // Further calls do nothing, even while the first is still waiting. A call refused for its
    // empty id leaves the state at None, so a later one with an id still works.
    if (n.init != InitState::None) return;
    if (config.AdUnitId.empty()) {
        Engine::Log::Error("AdNetwork: initialization needs an ad unit id; ads stay off");
        return;
    }
    n.init = InitState::Initializing;
    std::string unit = config.AdUnitId;
    later(n, n.timings.InitSeconds, [unit](Network& n) {
        // Until this job runs, requests and shows fail with ERR_NOT_INITIALIZED.
        n.init = InitState::Initialized;
        fireUnit("SdkInitialized", n.events.SdkInitialized, unit);
    });
}

bool LocalAdNetwork::IsSdkInitialized() {
    return net().init == InitState::Initialized;
}

void LocalAdNetwork::RegisterInterstitialAdUnits(const std::vector<std::string>& adUnitIds) {
    Network& n = net();
    // Registering an id again keeps the existing unit with its status and loaded ad. Units may be
    // registered before initialization; empty ids are skipped.
    for (const std::string& id : adUnitIds)
        if (!id.empty()) n.interstitials.try_emplace(id);
}

void LocalAdNetwork::RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnitIds) {
    Network& n = net();
    for (const std::string& id : adUnitIds)
        if (!id.empty()) n.rewarded.try_emplace(id);
}

void LocalAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string&,
                                           const std::string&) {
    request(net(), AdFormat::Interstitial, adUnitId);
}

void LocalAdNetwork::ShowInterstitialAd(const std::string& adUnitId) {
    show(net(), AdFormat::Interstitial, adUnitId);
}

void LocalAdNetwork::RequestRewardedVideo(const std::string& adUnitId,
                                          const RewardedVideoRequest&) {
    // The request options have no effect here; only the unit id matters.
    request(net(), AdFormat::RewardedVideo, adUnitId);
}

void LocalAdNetwork::ShowRewardedVideo(const std::string& adUnitId,
                                       const std::optional<std::string>&) {
    show(net(), AdFormat::RewardedVideo, adUnitId);
}

AdNetworkEvents& LocalAdNetwork::Events() {
    return net().events;
}

// Looks the network up with Find and passes a null result on, so callers have to check for it.
AdNetworkEvents* LocalAdNetwork::FindEvents() {
    Network* n = Engine::Runtime::Current().Find<Network>();
    return n ? &n->events : nullptr;
}

// Reaches work already under way: a load reads the mode as it finishes and a countdown looks for
// Watch as it ends. Whether a show closes early or fails to play is settled when it starts.
void LocalAdNetwork::SetMode(AdMode mode) {
    net().mode = mode;
}
AdMode LocalAdNetwork::Mode() {
    return net().mode;
}
// Jobs already posted keep their old delay, while the expiry of loaded ads follows the new value
// at once.
void LocalAdNetwork::SetTimings(const AdTimings& timings) {
    net().timings = timings;
}
const AdTimings& LocalAdNetwork::Timings() {
    return net().timings;
}
void LocalAdNetwork::SetInteractive(bool interactive) {
    net().interactive = interactive;
}
bool LocalAdNetwork::Interactive() {
    return net().interactive;
}

bool LocalAdNetwork::IsAdShowing() {
    return net().show.active;
}
// Meaningful only while IsAdShowing(); otherwise it gives the format of the last show, or
// Interstitial before the first.
AdFormat LocalAdNetwork::ShowingFormat() {
    return net().show.format;
}
// Refers to the live state, so the text changes with the next show; copy it to keep it.
const std::string& LocalAdNetwork::ShowingAdUnitId() {
    return net().show.unit;
}

float LocalAdNetwork::SecondsLeft() {
    const ShowState& s = net().show;
    if (!s.active || s.countdownDone) return 0.0f;
    // The end can pass shortly before the countdown job runs, and the clamp keeps that gap from
    // showing as negative time.
    return static_cast<float>(std::max(0.0, s.endsAt - now()));
}

bool LocalAdNetwork::CanClose() {
    const ShowState& s = net().show;
    if (!s.active) return false;
    return s.format == AdFormat::RewardedVideo || s.countdownDone;
}

bool LocalAdNetwork::RewardGranted() {
    const ShowState& s = net().show;
    return s.active && s.rewardGranted;
}

// Closing a rewarded video before its end forfeits the reward, because the pending countdown job
// no longer finds an active show with its ticket.
void LocalAdNetwork::Close() {
    if (!CanClose()) return;
    Network& n = net();
    ShowState& s = n.show;
    // Off the screen now; the close is reported at the start of the next frame.
    s.active = false;
    // Idle again right away, so the unit can be requested before its close has been reported.
    if (Unit* u = findUnit(n, s.format, s.unit)) u->status = UnitStatus::Idle;
    // Copied because another show may overwrite the state before the posted job runs.
    AdFormat format = s.format;
    std::string id = s.unit;
    later(n, 0.0, [format, id](Network& n) {
        FormatEvents ev = eventsOf(n, format);
        fireUnit(ev.closedName, ev.closed, id);
    });
}

// Only reports the click: the ad stays up and its countdown goes on. Each click posts its own
// events.
void LocalAdNetwork::Click() {
    Network& n = net();
    const ShowState& s = n.show;
    if (!s.active) return;
    std::string id = s.unit;
    if (s.format == AdFormat::Interstitial) {
        later(n, 0.0, [id](Network& n) {
            fireUnit("InterstitialClicked", n.events.InterstitialClicked, id);
        });
    } else {
        later(n, 0.0, [id](Network& n) {
            fireUnit("RewardedVideoClicked", n.events.RewardedVideoClicked, id);
            fireUnit("RewardedVideoLeavingApplication", n.events.RewardedVideoLeavingApplication,
                     id);
        });
    }
}

}  // namespace AdNetwork
