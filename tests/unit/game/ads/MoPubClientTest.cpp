/*
 * Tests the ad client through its life: the stand-by before Initialize, the wait for the SDK to
 * start, then loads and shows against the local ad network. Callbacks write themselves as text
 * into calls, so a test compares the whole sequence and an extra outcome fails it. Requests are
 * picked out of the engine's trace, which tells a request that was sent from one that was skipped.
 * What stands in calls before a test runs time has happened inside the client's own call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/MoPubClient.h"
#include "game/ads/MoPubClientConfig.h"
#include "tests/support/AdTestSupport.h"

using AdNetwork::AdMode;
using AdNetwork::LocalAdNetwork;
using AdTest::RunFor;
using NativeSDK::MoPubSDK::AdCloseCallback;
using NativeSDK::MoPubSDK::AdFailCallback;
using NativeSDK::MoPubSDK::AdReadyCallback;
using NativeSDK::MoPubSDK::AdRewardCallback;
using NativeSDK::MoPubSDK::MoPubClient;
using NativeSDK::MoPubSDK::MoPubClientConfig;

namespace {

const std::string INTER = "inter-unit";
const std::string REWARD = "reward-unit";

MoPubClientConfig Config() {
    MoPubClientConfig c;
    c.AnyAdUnitId = INTER;
    c.InterstitialAdUnitIdList = {INTER};
    c.RewardedMovieAdUnitIdList = {REWARD};
    return c;
}

class MoPubClientTest : public AdTest::AdFixture {
  protected:
    void SetUp() override {
        AdFixture::SetUp();
        // Trace lines are JSON; the unit is kept from lines with ev "ad" and what "request", and
        // the others are passed over. A line that is not valid JSON would make parse throw.
        Engine::Trace::SetSink([this](const std::string& line) {
            auto j = nlohmann::json::parse(line);
            if (j["ev"] == "ad" && j["what"] == "request") requests.push_back(j["unit"]);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is. Clearing it
        // first also keeps anything traced during the base teardown out of requests.
        Engine::Trace::ClearSink();
        AdFixture::TearDown();
    }

    AdReadyCallback Ready() {
        return [this](std::string id) { calls.push_back("ready(" + id + ")"); };
    }
    AdFailCallback Fail() {
        return [this](std::string id, std::string e) {
            calls.push_back("fail(" + id + ", " + e + ")");
        };
    }
    AdCloseCallback Close() {
        return [this](std::string id) { calls.push_back("close(" + id + ")"); };
    }
    AdRewardCallback Reward() {
        return [this](std::string id, std::optional<std::string> label, float amount) {
            // A missing label is written as none and the amount is cut to a whole number, so the
            // stand-by reward reads "none, 0" and a network one "reward, 1".
            calls.push_back("reward(" + id + ", " + label.value_or("none") + ", " +
                            std::to_string(static_cast<int>(amount)) + ")");
        };
    }
    void ShowInterstitial(const std::string& id) {
        MoPubClient::Instance().ShowInterstitialAd(id, Ready(), Fail(), Close());
    }
    void ShowRewarded(const std::string& id) {
        MoPubClient::Instance().ShowRewardedMovieAd(id, Ready(), Fail(), Close(), Reward());
    }
    // Long enough for any load and any show to end on its own.
    static void Settle() {
        const auto& t = LocalAdNetwork::Timings();
        RunFor(t.LoadSeconds + t.RewardedSeconds + t.InterstitialSeconds + 0.5);
    }

    std::vector<std::string> calls;
    std::vector<std::string> requests;
};

TEST_F(MoPubClientTest, BeforeInitializeEveryShowPlaysAtOnceAndNothingIsRequested) {
    EXPECT_TRUE(MoPubClient::Instance().IsReady());
    MoPubClient::Instance().PreloadInterstitialAd(INTER);
    MoPubClient::Instance().PreloadRewardedMovieAd(REWARD);
    ShowInterstitial(INTER);
    EXPECT_EQ(calls, (std::vector<std::string>{"ready(inter-unit)", "close(inter-unit)"}));
    calls.clear();
    ShowRewarded(REWARD);
    // The stand-by closes before it rewards, while a video watched through the started SDK gives a
    // reward and no close. Code that handles these callbacks has to cope with both sequences.
    EXPECT_EQ(calls, (std::vector<std::string>{"ready(reward-unit)", "close(reward-unit)",
                                               "reward(reward-unit, none, 0)"}));
    // Gives a late request time to appear in the trace before the list is expected to be empty.
    Settle();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Engine::SceneManager::ActiveScene()->Find("MoPubInteractionServer(Singleton)"),
              nullptr);

    // Initialize later replaces the stand-by implementation.
    InitializeSdk(Config());
    calls.clear();
    ShowInterstitial(INTER);
    // The show now waits for a load, so no callback has run yet, but its request has already gone
    // out.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(requests, std::vector<std::string>{INTER});
}

TEST_F(MoPubClientTest, AfterInitializeShowsFailUntilTheSdkIsReady) {
    struct Case {
        const char* name;
        bool withConfig;
        bool waitForSdk;
        std::string unit;
        bool rewarded;
        std::vector<std::string> expected;
    } cases[] = {
        {"sdk still starting",
         true,
         false,
         INTER,
         false,
         {"fail(inter-unit, MoPub SDK has not initialized.)"}},
        {"sdk still starting, rewarded",
         true,
         false,
         REWARD,
         true,
         {"fail(reward-unit, MoPub SDK has not initialized.)"}},
        {"empty ad unit id", true, true, "", false, {"fail(, MoPub SDK has not initialized.)"}},
        {"empty ad unit id, rewarded",
         true,
         true,
         "",
         true,
         {"fail(, MoPub SDK has not initialized.)"}},
        {"absent configuration",
         false,
         true,
         INTER,
         false,
         {"fail(inter-unit, MoPub SDK has not initialized.)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A network and a client that were never started; the rest of the fixture stays.
        Engine::Runtime::Current().Drop<MoPubClient>();
        Engine::Runtime::Current().Drop<AdNetwork::NetworkState>();
        calls.clear();
        requests.clear();
        MoPubClientConfig config = Config();
        // A null configuration still ends the stand-by, which was ready from the start: the client
        // is not ready from here on and its shows fail.
        MoPubClient::Instance().Initialize(c.withConfig ? &config : nullptr);
        // One second is enough for the SDK to start. The "still starting" cases skip it, so their
        // show comes before the SDK is ready.
        if (c.waitForSdk) RunFor(1.0);
        // The empty-id cases are ready at this point and still fail, with the same text as an SDK
        // that has not started, so the text alone does not tell the two apart.
        EXPECT_EQ(MoPubClient::Instance().IsReady(), c.withConfig && c.waitForSdk);
        // Sent as an interstitial preload in the rewarded cases too. It has no callback, so it
        // must leave both calls and requests untouched.
        MoPubClient::Instance().PreloadInterstitialAd(c.unit);
        if (c.rewarded)
            ShowRewarded(c.unit);
        else
            ShowInterstitial(c.unit);
        EXPECT_EQ(calls, c.expected);  // at once, inside the call
        // In the "still starting" cases the SDK gets time to become ready here. The earlier
        // preload and the failed show must not be taken up again once it is.
        Settle();
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(requests.empty());
        EXPECT_FALSE(Logged("<color=green>InterstitialAd " + c.unit + " requested</color>"));
    }
    // The log is not cleared between the cases, so the line from the last one can be checked after
    // the loop.
    EXPECT_TRUE(Logged("MoPubClient.Initialize(null)"));
}

TEST_F(MoPubClientTest, ShowsEndOnceThroughTheirCallbacks) {
    struct Case {
        const char* name;
        AdMode mode;
        bool rewarded;
        // Ready means that an ad has loaded and is about to be shown, not that it will play:
        // NoFill fails without a ready, while PlayFail gives a ready and then a fail. After the
        // ready exactly one outcome follows, and for a watched video that is the reward, without a
        // close.
        std::vector<std::string> expected;
    } cases[] = {
        {"interstitial watched", AdMode::Fill, false, {"ready(inter-unit)", "close(inter-unit)"}},
        {"interstitial not filled", AdMode::NoFill, false, {"fail(inter-unit, No fill)"}},
        {"interstitial fails to play",
         AdMode::PlayFail,
         false,
         {"ready(inter-unit)", "fail(inter-unit, Ad playback failed)"}},
        {"rewarded watched",
         AdMode::Watch,
         true,
         {"ready(reward-unit)", "reward(reward-unit, reward, 1)"}},
        {"rewarded closed early",
         AdMode::CloseEarly,
         true,
         {"ready(reward-unit)", "close(reward-unit)"}},
        {"rewarded not filled", AdMode::NoFill, true, {"fail(reward-unit, No fill)"}},
        {"rewarded fails to play",
         AdMode::PlayFail,
         true,
         {"ready(reward-unit)", "fail(reward-unit, Ad playback failed)"}},
    };
    InitializeSdk(Config());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Set before the show, since the show sends the request that this mode answers.
        LocalAdNetwork::SetMode(c.mode);
        if (c.rewarded)
            ShowRewarded(REWARD);
        else
            ShowInterstitial(INTER);
        EXPECT_TRUE(calls.empty());  // nothing is loaded yet
        // Ends the ad before the next case uses the same unit again, and leaves time for a second
        // outcome to turn up if there were one.
        Settle();
        EXPECT_EQ(calls, c.expected);
    }
    EXPECT_TRUE(Logged("<color=green>RewardedVideo reward-unit requested</color>"));
    EXPECT_TRUE(Logged("<color=green>ShowRewardedVideo reward-unit</color>"));
    EXPECT_TRUE(Logged("<color=green>ShowInterstitialAd inter-unit</color>"));
}

TEST_F(MoPubClientTest, APreloadedAdIsShownDuringTheShowCall) {
    InitializeSdk(Config());
    MoPubClient::Instance().PreloadInterstitialAd(INTER);
    RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
    // A preload loads the ad but never puts it on screen by itself.
    EXPECT_FALSE(LocalAdNetwork::IsAdShowing());
    ShowInterstitial(INTER);
    EXPECT_EQ(calls, std::vector<std::string>{"ready(inter-unit)"});
    EXPECT_TRUE(LocalAdNetwork::IsAdShowing());
    // The show goes through the request step as well, finds the ad already loaded and logs that it
    // sent nothing. That is why requests still holds a single entry at the end.
    EXPECT_TRUE(Logged("<color=grey>InterstitialAd inter-unit not requested</color>"));
    Settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"ready(inter-unit)", "close(inter-unit)"}));
    EXPECT_EQ(requests, std::vector<std::string>{INTER});
}

TEST_F(MoPubClientTest, AShowDuringAPreloadWaitsForItAndSendsNoSecondRequest) {
    InitializeSdk(Config());
    MoPubClient::Instance().PreloadRewardedMovieAd(REWARD);
    // The first preload is still loading, so this one is skipped and leaves the single "not
    // requested" line counted below.
    MoPubClient::Instance().PreloadRewardedMovieAd(REWARD);
    EXPECT_EQ(LogCount("<color=grey>RewardedVideo reward-unit not requested</color>"), 1u);
    // The show joins the load under way: no callback runs until it finishes, and the ad then plays
    // once on the one request sent by the first preload.
    ShowRewarded(REWARD);
    EXPECT_TRUE(calls.empty());
    Settle();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ready(reward-unit)", "reward(reward-unit, reward, 1)"}));
    EXPECT_EQ(requests, std::vector<std::string>{REWARD});
}

TEST_F(MoPubClientTest, LogsEachCall) {
    MoPubClient::Instance().PreloadInterstitialAd(INTER);
    MoPubClient::Instance().PreloadRewardedMovieAd(REWARD);
    // A callback is logged as Action[n], with n its number of handlers, or as null when it has
    // none, so the line shows which argument was left out. These calls go to the stand-by client
    // and are logged all the same.
    MoPubClient::Instance().ShowInterstitialAd(INTER, Ready(), nullptr, Close());
    MoPubClient::Instance().ShowRewardedMovieAd(REWARD, nullptr, Fail(), Close(), Reward());
    MoPubClientConfig config = Config();
    MoPubClient::Instance().Initialize(&config);
    EXPECT_TRUE(Logged("MoPubClient.PreloadInterstitialAd(inter-unit"));
    EXPECT_TRUE(Logged("MoPubClient.PreloadRewardedMovieAd(reward-unit"));
    EXPECT_TRUE(Logged("MoPubClient.ShowInterstitialAd(inter-unit, Action[1], null, Action[1])"));
    EXPECT_TRUE(Logged(
        "MoPubClient.ShowRewardedMovieAd(reward-unit, null, Action[1], Action[1], Action[1])"));
    EXPECT_TRUE(Logged("MoPubClient.Initialize(" + config.ToString() + ")"));
}

}  // namespace
