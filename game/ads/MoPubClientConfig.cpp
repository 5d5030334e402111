/*
 * Builds the config's log text with fmt, joining each id list with commas: ids a and b print as
 * [a, b], an empty list as [].
 */
#include "game/ads/MoPubClientConfig.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace NativeSDK::MoPubSDK {

std::string MoPubClientConfig::ToString() const {
    return fmt::format(
        "MoPubClientConfig(AnyAdUnitId={}, InterstitialAdUnitIdList=[{}], "
        "RewardedMovieAdUnitIdList=[{}])",
        AnyAdUnitId, fmt::join(InterstitialAdUnitIdList, ", "),
        fmt::join(RewardedMovieAdUnitIdList, ", "));
}

}  // namespace NativeSDK::MoPubSDK
