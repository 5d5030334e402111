#pragma once
// Set-up for the placement and ad-flow tests: the ad fixture plus a configuration with
// the four ad unit ids and the two attribution tokens; the fixture's fresh runtime gives
// clean analytics and attribution clients.
#include <algorithm>
#include <string>

#include "game/analytics/AdjustClient.h"
#include "game/analytics/FirebaseClient.h"
#include "game/analytics/FirebaseClientImplNull.h"
#include "game/app/ApplicationConfig.h"
#include "game/app/MaskSecret.h"
#include "tests/support/AdTestSupport.h"

namespace AdTest {

inline const std::string STAGE_CLEAR_INTER = "stage-clear-interstitial";
inline const std::string CONTINUE_INTER = "continue-interstitial";
inline const std::string COIN_BOOST_VIDEO = "coin-boost-video";
inline const std::string CONTINUE_VIDEO = "continue-video";
inline const std::string IMPRESSION_TOKEN = "impression-token";
inline const std::string COMPLETE_TOKEN = "completion-token";

inline const std::string IMPRESSION_SPEND =
    "FirebaseClient.LogEventSpendVirtualCurrency(advertise, AdImpression, 1)";
inline const std::string COMPLETE_SPEND =
    "FirebaseClient.LogEventSpendVirtualCurrency(advertise, AdComplete, 1)";

class AdGameFixture : public AdFixture {
  protected:
    void SetUp() override {
        AdFixture::SetUp();
        ApplicationConfig& config = ApplicationConfig::Instance();
        config.MoPubConfig.StageClearInterstitialAdUnitId = STAGE_CLEAR_INTER;
        config.MoPubConfig.ContinueInterstitialAdUnitId = CONTINUE_INTER;
        config.MoPubConfig.CoinBoostRewardedMovieAdUnitId = COIN_BOOST_VIDEO;
        config.MoPubConfig.ContinueRewardedMovieAdUnitId = CONTINUE_VIDEO;
        config.AdjustConfig.AdImpressionEvent = IMPRESSION_TOKEN;
        config.AdjustConfig.AdCompleteEvent = COMPLETE_TOKEN;
    }
    // Binds the ad SDK with the configured placements and waits for it to start.
    void InitializeAds() {
        InitializeSdk(ApplicationConfig::Instance().MoPubConfig.BuildForSDKInitialization());
    }

    size_t Impressions() const {
        return std::min(LogCount(IMPRESSION_SPEND), LogCount(trackLine(IMPRESSION_TOKEN)));
    }
    size_t Completions() const {
        return std::min(LogCount(COMPLETE_SPEND), LogCount(trackLine(COMPLETE_TOKEN)));
    }
    // Position of the first log line, or npos.
    size_t IndexOf(const std::string& line) const {
        auto it = std::find(logs.begin(), logs.end(), line);
        return it == logs.end() ? std::string::npos : static_cast<size_t>(it - logs.begin());
    }
    static std::string trackLine(const std::string& token) {
        return "AdjustClient.TrackEvent(" + MaskSecret(token) + ")";
    }
};

}  // namespace AdTest
