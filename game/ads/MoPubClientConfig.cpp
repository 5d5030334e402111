#include "game/ads/MoPubClientConfig.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/app/MaskSecret.h"

namespace NativeSDK::MoPubSDK {

std::string MoPubClientConfig::ToString() const {
    // Log lines show ids only masked.
    auto masked = [](const std::vector<std::string>& ids) {
        std::string out;
        for (size_t i = 0; i < ids.size(); ++i)
            out += fmt::format("{}{}", i ? ", " : "", MaskSecret(ids[i]));
        return out;
    };
    return fmt::format(
        "MoPubClientConfig(AnyAdUnitId={}, InterstitialAdUnitIdList=[{}], "
        "RewardedMovieAdUnitIdList=[{}])",
        MaskSecret(AnyAdUnitId), masked(InterstitialAdUnitIdList),
        masked(RewardedMovieAdUnitIdList));
}

}  // namespace NativeSDK::MoPubSDK
