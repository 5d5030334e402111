#pragma once
// The ad network's lifecycle events, always delivered on the main thread at the start of
// a frame. Each delivery is also written to the trace as {"ev":"ad","what":<name>,"unit":id}
// with the names given beside each event.
#include <string>

#include "sdk/ad_network/AdEvent.h"

namespace AdNetwork {

using UnitEvent = AdEvent<const std::string& /*adUnitId*/>;
using UnitErrorEvent = AdEvent<const std::string& /*adUnitId*/, const std::string& /*error*/>;
using RewardEvent =
    AdEvent<const std::string& /*adUnitId*/, const std::string& /*label*/, float /*amount*/>;

struct AdNetworkEvents {
    UnitEvent SdkInitialized;                   // "SdkInitialized"
    UnitEvent InterstitialLoaded;               // "InterstitialLoaded"
    UnitErrorEvent InterstitialFailed;          // "InterstitialFailed"
    UnitEvent InterstitialShown;                // "InterstitialShown"
    UnitEvent InterstitialClicked;              // "InterstitialClicked"
    UnitEvent InterstitialDismissed;            // "InterstitialDismissed"
    UnitEvent InterstitialExpired;              // "InterstitialExpired"
    UnitEvent RewardedVideoLoaded;              // "RewardedVideoLoaded"
    UnitErrorEvent RewardedVideoFailed;         // "RewardedVideoFailed"
    UnitEvent RewardedVideoExpired;             // "RewardedVideoExpired"
    UnitEvent RewardedVideoShown;               // "RewardedVideoShown"
    UnitEvent RewardedVideoClicked;             // "RewardedVideoClicked"
    UnitErrorEvent RewardedVideoFailedToPlay;   // "RewardedVideoFailedToPlay"
    RewardEvent RewardedVideoReceivedReward;    // "RewardedVideoReceivedReward"
    UnitEvent RewardedVideoClosed;              // "RewardedVideoClosed"
    UnitEvent RewardedVideoLeavingApplication;  // "RewardedVideoLeavingApplication"
};

}  // namespace AdNetwork
