#include "sdk/ad_network/LocalAdNetwork.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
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

struct ShowState {
    bool active = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double endsAt = 0;
    bool countdownDone = false;
    bool rewardGranted = false;
    uint64_t ticket = 0;
};

struct Network {
    InitState init = InitState::None;
    std::map<std::string, Unit> interstitials;
    std::map<std::string, Unit> rewarded;
    ShowState show;
    AdNetworkEvents events;
    AdMode mode = AdMode::Fill;
    AdTimings timings;
    bool interactive = false;
    uint64_t epoch = 1;  // bumped by Reset so that old scheduled work is dropped
    uint64_t nextTicket = 1;
};

Network& net() {
    static Network n;
    return n;
}

double now() {
    return Engine::Time::RealtimeSinceStartup();
}

void trace(const char* what, const std::string& unit) {
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("ad", {{"what", what}, {"unit", unit}});
}

// Runs `work` on the main thread at the start of a frame, `delay` real seconds from now,
// unless the network has been reset in between.
template <typename F>
void later(double delay, F work) {
    uint64_t epoch = net().epoch;
    Engine::MainThread::PostDelayed(delay, [epoch, work = std::move(work)]() mutable {
        if (net().epoch == epoch) work();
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

FormatEvents eventsOf(AdFormat format) {
    AdNetworkEvents& e = net().events;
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

std::map<std::string, Unit>& unitsOf(AdFormat format) {
    return format == AdFormat::Interstitial ? net().interstitials : net().rewarded;
}

Unit* findUnit(AdFormat format, const std::string& id) {
    auto& units = unitsOf(format);
    auto it = units.find(id);
    return it == units.end() ? nullptr : &it->second;
}

void postFailure(AdFormat format, const std::string& id, std::string error) {
    later(0.0, [format, id, error = std::move(error)] {
        FormatEvents ev = eventsOf(format);
        fireError(ev.failedName, ev.failed, id, error);
    });
}

// A loaded ad that waited too long is gone; the expiry is reported.
bool expireIfStale(AdFormat format, const std::string& id, Unit& unit) {
    if (unit.status != UnitStatus::Loaded || now() - unit.loadedAt < net().timings.ExpirySeconds)
        return false;
    unit.status = UnitStatus::Idle;
    later(0.0, [format, id] {
        FormatEvents ev = eventsOf(format);
        fireUnit(ev.expiredName, ev.expired, id);
    });
    return true;
}

void request(AdFormat format, const std::string& id) {
    trace("request", id);
    Network& n = net();
    if (n.init != InitState::Initialized) {
        postFailure(format, id, ERR_NOT_INITIALIZED);
        return;
    }
    Unit* unit = findUnit(format, id);
    if (!unit) {
        postFailure(
            format, id,
            fmt::format("Ad unit {} is not registered for {}", id,
                        format == AdFormat::Interstitial ? "interstitials" : "rewarded videos"));
        return;
    }
    expireIfStale(format, id, *unit);
    switch (unit->status) {
        case UnitStatus::Loading:
            return;  // the load under way answers this request too
        case UnitStatus::Showing:
            postFailure(format, id, ERR_BUSY);
            return;
        case UnitStatus::Loaded:
            later(0.0, [format, id] {
                FormatEvents ev = eventsOf(format);
                fireUnit(ev.loadedName, ev.loaded, id);
            });
            return;
        case UnitStatus::Idle:
            break;
    }
    unit->status = UnitStatus::Loading;
    uint64_t ticket = unit->ticket = n.nextTicket++;
    later(n.timings.LoadSeconds, [format, id, ticket] {
        Unit* u = findUnit(format, id);
        if (!u || u->status != UnitStatus::Loading || u->ticket != ticket) return;
        FormatEvents ev = eventsOf(format);
        if (Engine::Host::InternetReachability() == Engine::NetworkReachability::NotReachable) {
            u->status = UnitStatus::Idle;
            fireError(ev.failedName, ev.failed, id, ERR_OFFLINE);
        } else if (net().mode == AdMode::NoFill) {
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
void finishShow() {
    Network& n = net();
    ShowState& s = n.show;
    if (!s.active) return;
    s.active = false;
    if (Unit* u = findUnit(s.format, s.unit)) u->status = UnitStatus::Idle;
    FormatEvents ev = eventsOf(s.format);
    std::string unit = s.unit;  // a subscriber may start another show
    fireUnit(ev.closedName, ev.closed, unit);
}

void countdownEnded(uint64_t ticket) {
    Network& n = net();
    ShowState& s = n.show;
    if (!s.active || s.ticket != ticket) return;
    s.countdownDone = true;
    if (s.format == AdFormat::RewardedVideo && !s.rewardGranted) {
        s.rewardGranted = true;
        trace("RewardedVideoReceivedReward", s.unit);
        std::string unit = s.unit;  // a subscriber may start another show
        n.events.RewardedVideoReceivedReward.Fire(unit, REWARD_LABEL, REWARD_AMOUNT);
        if (!n.show.active || n.show.ticket != ticket) return;
    }
    // A person at the window closes it; otherwise the ad ends on its own.
    if (!n.interactive || n.mode == AdMode::Watch) finishShow();
}

void show(AdFormat format, const std::string& id) {
    trace("show", id);
    Network& n = net();
    auto failPlay = [&](std::string error) {
        later(0.0, [format, id, error = std::move(error)] {
            FormatEvents e = eventsOf(format);
            fireError(e.playFailedName, e.playFailed, id, error);
        });
    };
    if (n.init != InitState::Initialized) return failPlay(ERR_NOT_INITIALIZED);
    if (n.show.active) return failPlay(ERR_BUSY);
    Unit* unit = findUnit(format, id);
    if (!unit || unit->status != UnitStatus::Loaded) return failPlay(ERR_NOT_READY);
    if (expireIfStale(format, id, *unit)) return failPlay(ERR_EXPIRED);
    if (n.mode == AdMode::PlayFail) {
        unit->status = UnitStatus::Idle;  // the ad is used up
        return failPlay(ERR_PLAYBACK);
    }

    unit->status = UnitStatus::Showing;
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
    later(0.0, [format, id] {
        FormatEvents e = eventsOf(format);
        fireUnit(e.shownName, e.shown, id);
    });
    if (n.mode == AdMode::CloseEarly) {
        later(std::min(n.timings.CloseEarlySeconds, length * 0.5), [ticket] {
            if (net().show.active && net().show.ticket == ticket) finishShow();
        });
    } else {
        later(length, [ticket] { countdownEnded(ticket); });
    }
}

}  // namespace

void LocalAdNetwork::InitializeSdk(const SdkConfiguration& config) {
    Network& n = net();
    if (n.init != InitState::None) return;
    if (config.AdUnitId.empty()) {
        Engine::Log::Error("AdNetwork: initialization needs an ad unit id; ads stay off");
        return;
    }
    n.init = InitState::Initializing;
    std::string unit = config.AdUnitId;
    later(n.timings.InitSeconds, [unit] {
        net().init = InitState::Initialized;
        fireUnit("SdkInitialized", net().events.SdkInitialized, unit);
    });
}

bool LocalAdNetwork::IsSdkInitialized() {
    return net().init == InitState::Initialized;
}

void LocalAdNetwork::RegisterInterstitialAdUnits(const std::vector<std::string>& adUnitIds) {
    for (const std::string& id : adUnitIds)
        if (!id.empty()) net().interstitials.try_emplace(id);
}

void LocalAdNetwork::RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnitIds) {
    for (const std::string& id : adUnitIds)
        if (!id.empty()) net().rewarded.try_emplace(id);
}

void LocalAdNetwork::RequestInterstitialAd(const std::string& adUnitId, const std::string&,
                                           const std::string&) {
    request(AdFormat::Interstitial, adUnitId);
}

void LocalAdNetwork::ShowInterstitialAd(const std::string& adUnitId) {
    show(AdFormat::Interstitial, adUnitId);
}

void LocalAdNetwork::RequestRewardedVideo(const std::string& adUnitId,
                                          const RewardedVideoRequest&) {
    request(AdFormat::RewardedVideo, adUnitId);
}

void LocalAdNetwork::ShowRewardedVideo(const std::string& adUnitId,
                                       const std::optional<std::string>&) {
    show(AdFormat::RewardedVideo, adUnitId);
}

AdNetworkEvents& LocalAdNetwork::Events() {
    return net().events;
}

void LocalAdNetwork::SetMode(AdMode mode) {
    net().mode = mode;
}
AdMode LocalAdNetwork::Mode() {
    return net().mode;
}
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
AdFormat LocalAdNetwork::ShowingFormat() {
    return net().show.format;
}
const std::string& LocalAdNetwork::ShowingAdUnitId() {
    return net().show.unit;
}

float LocalAdNetwork::SecondsLeft() {
    const ShowState& s = net().show;
    if (!s.active || s.countdownDone) return 0.0f;
    return static_cast<float>(std::max(0.0, s.endsAt - now()));
}

bool LocalAdNetwork::CanClose() {
    const ShowState& s = net().show;
    if (!s.active) return false;
    return s.format == AdFormat::RewardedVideo || s.countdownDone;
}

bool LocalAdNetwork::RewardGranted() {
    return net().show.active && net().show.rewardGranted;
}

void LocalAdNetwork::Close() {
    if (!CanClose()) return;
    Network& n = net();
    ShowState& s = n.show;
    // Off the screen now; the close is reported at the start of the next frame.
    s.active = false;
    if (Unit* u = findUnit(s.format, s.unit)) u->status = UnitStatus::Idle;
    AdFormat format = s.format;
    std::string id = s.unit;
    later(0.0, [format, id] {
        FormatEvents ev = eventsOf(format);
        fireUnit(ev.closedName, ev.closed, id);
    });
}

void LocalAdNetwork::Click() {
    const ShowState& s = net().show;
    if (!s.active) return;
    std::string id = s.unit;
    if (s.format == AdFormat::Interstitial) {
        later(0.0, [id] { fireUnit("InterstitialClicked", net().events.InterstitialClicked, id); });
    } else {
        later(0.0, [id] {
            fireUnit("RewardedVideoClicked", net().events.RewardedVideoClicked, id);
            fireUnit("RewardedVideoLeavingApplication",
                     net().events.RewardedVideoLeavingApplication, id);
        });
    }
}

void LocalAdNetwork::Reset() {
    Network& n = net();
    uint64_t epoch = n.epoch + 1;
    n.init = InitState::None;
    n.interstitials.clear();
    n.rewarded.clear();
    n.show = ShowState{};
    n.mode = AdMode::Fill;
    n.timings = AdTimings{};
    n.interactive = false;
    n.epoch = epoch;
}

}  // namespace AdNetwork
