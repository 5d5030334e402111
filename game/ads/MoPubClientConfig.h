#pragma once
// What the ad client needs to start the ad SDK.
#include <string>
#include <vector>

namespace NativeSDK::MoPubSDK {

struct MoPubClientConfig {
    std::string AnyAdUnitId;  // one valid unit; the SDK needs it to initialise
    std::vector<std::string> InterstitialAdUnitIdList;
    std::vector<std::string> RewardedMovieAdUnitIdList;

    // Text form for the call log.
    std::string ToString() const;
};

}  // namespace NativeSDK::MoPubSDK
