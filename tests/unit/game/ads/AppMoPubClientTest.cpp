/*
 * Tests the four ad placements, which pass a show on to the ad client with the configured unit and
 * add bookkeeping: an impression when the ad goes on screen and a completion when it is seen to
 * its end, each sent to analytics and attribution. The caller's callbacks and the clients write
 * into one log, so a test reads the order of events from positions in it. Placements() brings the
 * four pairs of functions under one signature, so that a loop can run the same checks on each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AppMoPubClient.h"
#include "tests/unit/game/ads/AdGameTestSupport.h"

using AdNetwork::AdMode;
using AdNetwork::LocalAdNetwork;
using AdTest::RunFor;
using AppNativeSDKClient::AppMoPubClient;

namespace {

class AppMoPubClientTest : public AdTest::AdGameFixture {
  protected:
    // The caller's callbacks write into the same log as the clients, so that the order
    // of caller and bookkeeping can be read off it.
    AppMoPubClient::AdReadyCallback Ready() {
        return [this](std::string id) { logs.push_back("caller.ready(" + id + ")"); };
    }
    AppMoPubClient::AdFailCallback Fail() {
        return [this](std::string id, std::string e) {
            logs.push_back("caller.fail(" + id + ", " + e + ")");
        };
    }
    AppMoPubClient::AdCloseCallback Close() {
        return [this](std::string id) { logs.push_back("caller.close(" + id + ")"); };
    }
    AppMoPubClient::AdRewardCallback Reward() {
        return [this](std::string id, std::optional<std::string>, float) {
            logs.push_back("caller.reward(" + id + ")");
        };
    }
    // The same wait serves both kinds of ad, so an interstitial must also end within the load
    // time, the rewarded time and half a second.
    static void Settle() {
        const auto& t = LocalAdNetwork::Timings();
        RunFor(t.LoadSeconds + t.RewardedSeconds + 0.5);
    }
};

struct Placement {
    const char* name;
    // Refers to one of the AdTest strings, which live as long as the program, so a copied
    // Placement stays valid.
    const std::string& unit;
    bool rewarded;
    std::function<void()> preload;
    // Takes a reward callback for each placement; the interstitial entries leave it unused.
    std::function<void(AppMoPubClient::AdReadyCallback, AppMoPubClient::AdFailCallback,
                       AppMoPubClient::AdCloseCallback, AppMoPubClient::AdRewardCallback)>
        show;
};

std::vector<Placement> Placements() {
    return {
        {"stage-clear interstitial", AdTest::STAGE_CLEAR_INTER, false,
         &AppMoPubClient::PreloadStageClearInterstitialAd,
         [](auto r, auto f, auto c, auto) {
             AppMoPubClient::ShowStageClearInterstitialAd(r, f, c);
         }},
        {"continue interstitial", AdTest::CONTINUE_INTER, false,
         &AppMoPubClient::PreloadContinueInterstitialAd,
         [](auto r, auto f, auto c, auto) { AppMoPubClient::ShowContinueInterstitialAd(r, f, c); }},
        {"coin-boost video", AdTest::COIN_BOOST_VIDEO, true,
         &AppMoPubClient::PreloadCoinBoostRewardedMovieAd,
         [](auto r, auto f, auto c, auto w) {
             AppMoPubClient::ShowCoinBoostRewardedMovieAd(r, f, c, w);
         }},
        {"continue video", AdTest::CONTINUE_VIDEO, true,
         &AppMoPubClient::PreloadContinueRewardedMovieAd,
         [](auto r, auto f, auto c, auto w) {
             AppMoPubClient::ShowContinueRewardedMovieAd(r, f, c, w);
         }},
    };
}

TEST_F(AppMoPubClientTest, EachPlacementUsesItsConfiguredUnit) {
    InitializeAds();
    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.name);
        logs.clear();
        p.preload();
        EXPECT_TRUE(Logged(std::string(p.rewarded ? "MoPubClient.PreloadRewardedMovieAd("
                                                  : "MoPubClient.PreloadInterstitialAd(") +
                           p.unit));
        Settle();
        p.show(Ready(), Fail(), Close(), Reward());
        // Preloaded, so the ad goes on screen during the call.
        EXPECT_TRUE(Logged("caller.ready(" + p.unit + ")"));
        EXPECT_EQ(LocalAdNetwork::ShowingAdUnitId(), p.unit);
        // One ad is on screen at a time, so this one has to end before the next placement is
        // shown.
        Settle();
    }
}

TEST_F(AppMoPubClientTest, ReportsImpressionsAndCompletionsAsTheAdEnds) {
    struct Case {
        const char* name;
        bool rewarded;
        AdMode mode;
        // An impression stands for an ad that got as far as being shown, even if playback then
        // fails: PlayFail gives 1 and 0, NoFill gives 0 and 0. A video closed early has an
        // impression but no completion, because a video completes by its reward and not by its
        // close.
        size_t impressions;
        size_t completions;
        const char* callerEnd;  // the caller's last callback; the completion comes after it
    } cases[] = {
        {"interstitial closed", false, AdMode::Fill, 1, 1, "caller.close"},
        {"interstitial not filled", false, AdMode::NoFill, 0, 0, "caller.fail"},
        {"interstitial fails to play", false, AdMode::PlayFail, 1, 0, "caller.fail"},
        {"video watched", true, AdMode::Watch, 1, 1, "caller.reward"},
        {"video closed early", true, AdMode::CloseEarly, 1, 0, "caller.close"},
        {"video not filled", true, AdMode::NoFill, 0, 0, "caller.fail"},
        {"video fails to play", true, AdMode::PlayFail, 1, 0, "caller.fail"},
    };
    InitializeAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        LocalAdNetwork::SetMode(c.mode);
        const std::string& unit = c.rewarded ? AdTest::CONTINUE_VIDEO : AdTest::CONTINUE_INTER;
        if (c.rewarded)
            AppMoPubClient::ShowContinueRewardedMovieAd(Ready(), Fail(), Close(), Reward());
        else
            AppMoPubClient::ShowContinueInterstitialAd(Ready(), Fail(), Close());
        EXPECT_EQ(Impressions(), 0u);  // nothing is on screen before the load
        Settle();
        // Both helpers return the smaller of the analytics and attribution counts, so a 1 means
        // that each of the two heard of the ad.
        EXPECT_EQ(Impressions(), c.impressions);
        EXPECT_EQ(Completions(), c.completions);
        // Becomes one past the index of the last line that starts with callerEnd, so 0 is left to
        // mean that no such line came. With the line at index 7, end is 8.
        size_t end = 0;
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i].rfind(c.callerEnd, 0) == 0) end = i + 1;
        ASSERT_GT(end, 0u) << "the caller heard no outcome";
        if (c.impressions) {
            // The impression follows the caller's ready and comes before the ad is shown.
            EXPECT_LT(IndexOf("caller.ready(" + unit + ")"), IndexOf(AdTest::IMPRESSION_SPEND));
            EXPECT_LT(IndexOf(AdTest::IMPRESSION_SPEND),
                      IndexOf(std::string(c.rewarded ? "<color=green>ShowRewardedVideo "
                                                     : "<color=green>ShowInterstitialAd ") +
                              unit + "</color>"));
        }
        if (c.completions) {
            // Here end - 1 is the index of the caller's last callback, and the assertion above
            // keeps it from wrapping below zero. A missing spend line would give npos, which is
            // greater too; the count of completions checked earlier covers that case.
            EXPECT_GT(IndexOf(AdTest::COMPLETE_SPEND), end - 1);
        }
    }
}

TEST_F(AppMoPubClientTest, TheStandByClientReportsEachAdOnce) {
    // Before the SDK is bound every show plays and ends at once.
    AppMoPubClient::ShowStageClearInterstitialAd(Ready(), Fail(), Close());
    EXPECT_EQ(Impressions(), 1u);
    EXPECT_EQ(Completions(), 1u);
    logs.clear();
    // The stand-by client sends a close and then a reward for a video. The completion hangs on the
    // reward alone, so the pair still counts as one.
    AppMoPubClient::ShowCoinBoostRewardedMovieAd(Ready(), Fail(), Close(), Reward());
    EXPECT_EQ(Impressions(), 1u);
    EXPECT_EQ(Completions(), 1u);
    EXPECT_LT(IndexOf("caller.reward(" + AdTest::COIN_BOOST_VIDEO + ")"),
              IndexOf(AdTest::COMPLETE_SPEND));
}

TEST_F(AppMoPubClientTest, AnEmptyAdUnitIdFailsOnceAndSendsNothing) {
    InitializeAds();
    // The ids are emptied after the SDK has started, so the failure below comes from the empty id
    // and not from an SDK that is not ready.
    ApplicationConfig::Instance().MoPubConfig = {};
    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.name);
        logs.clear();
        p.preload();
        p.show(Ready(), Fail(), Close(), Reward());
        p.show(Ready(), nullptr, Close(), Reward());  // without a failure callback: silence
        Settle();
        // One line is left from a preload and two shows: the preload has no callback to tell, and
        // the second show has no failure callback. The ad client logs its calls into this list as
        // well, so the exact match also shows that none reached it.
        EXPECT_EQ(logs, std::vector<std::string>{"caller.fail(, adUnitId is null or empty)"});
    }
}

TEST_F(AppMoPubClientTest, WithoutAnAttributionTokenOnlyAnalyticsHearsOfTheAd) {
    ApplicationConfig::Instance().AdjustConfig.AdImpressionEvent.clear();
    AppMoPubClient::ShowContinueInterstitialAd(Ready(), Fail(), Close());
    // Counts the analytics line directly, because Impressions() takes the smaller of both counts
    // and would give 0 without an attribution event. The completion token is still set, so
    // Completions() works as usual.
    EXPECT_EQ(LogCount(AdTest::IMPRESSION_SPEND), 1u);
    EXPECT_EQ(LogCount("AdjustClient.TrackEvent(<empty>)"), 0u);
    EXPECT_EQ(Completions(), 1u);
}

}  // namespace
