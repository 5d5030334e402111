// The boot: log filter, logo decision, the order of the SDK starts, the waits, and the
// way on to the game scene when analytics fails or never gets ready.
#include <gtest/gtest.h>

#include "game/app/MaskSecret.h"

#include <string>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/render/Animator.h"
#include "game/ads/MoPubClient.h"
#include "game/app/BootstrapController.h"
#include "game/scene/BootScene.h"
#include "sdk/ad_network/LocalAdNetwork.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using NativeSDK::FirebaseSDK::FirebaseClient;

constexpr const char* ASSET = R"({
  "AdjustConfig": { "AppToken": "boottoken001", "LogLevel": "Warn" },
  "FirebaseConfig": { "RemoteConfigEntryList": [
      { "Key": "ad_border_no_interstitial_ads", "Value": "10", "Type": "Long" },
      { "Key": "ad_border_stage_clear", "Value": "3", "Type": "Long" },
      { "Key": "ad_border_continue", "Value": "2", "Type": "Long" } ] },
  "MoPubConfig": {
    "StageClearInterstitialAdUnitId": "unit-ic", "ContinueInterstitialAdUnitId": "unit-il",
    "CoinBoostRewardedMovieAdUnitId": "unit-rb", "ContinueRewardedMovieAdUnitId": "unit-rc" }
})";

class ThreadedBootstrapControllerTest : public AnalyticsTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::Host::ForceOnline(true);
        WriteResource("ApplicationConfig.Production.json", ASSET);
        Analytics::LocalAnalytics::Current().HoldWork(true);
        Engine::SceneManager::Register(0, "Boot", BuildBootScene);
        Engine::SceneManager::Register(
            1, "GameScene", [](Engine::Scene& scene) { scene.CreateObject("GameSceneMarker"); });
    }
    void TearDown() override {
        Engine::SceneManager::UnloadAll();
        Fixture::TearDown();
    }

    void Boot(const char* country) {
        Engine::Host::SetCountry(country);
        Engine::SceneManager::LoadScene(0);
        ASSERT_NE(Boot(), nullptr);
    }
    BootstrapController* Boot() const {
        Engine::Scene* scene = Engine::SceneManager::ActiveScene();
        if (!scene || scene->BuildIndex() != 0) return nullptr;
        Engine::GameObject* obj = scene->Find("BootstrapController");
        return obj ? obj->GetComponent<BootstrapController>() : nullptr;
    }
    bool InGameScene() const {
        Engine::Scene* scene = Engine::SceneManager::ActiveScene();
        return scene && scene->BuildIndex() == 1;
    }
    // One frame as a stepped run plays it: the analytics service's work, held while the
    // frame runs, is done after it (see AppServices).
    void Frame() {
        Engine::GameLoop::Frame(AnalyticsTest::FRAME);
        if (!stepped) return;
        ASSERT_TRUE(
            Analytics::LocalAnalytics::Current().RunHeldWork(AnalyticsTest::SETTLE_SECONDS));
    }
    // Frames until the game scene is up; -1 if it is not within `limit`.
    int FramesToGameScene(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (InGameScene()) return frame;
        }
        return -1;
    }
    // A window run's service thread answers whenever it is done.
    void Unstepped() {
        stepped = false;
        Analytics::LocalAnalytics::Current().HoldWork(false);
    }
    bool stepped = true;
    size_t LineIndex(std::string_view prefix) const {
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i].rfind(prefix, 0) == 0) return i;
        return std::string::npos;
    }
};

struct LogoCase {
    const char* country;
    bool logo;
};

class ThreadedBootstrapLogoTest : public ThreadedBootstrapControllerTest,
                                  public ::testing::WithParamInterface<LogoCase> {};

TEST_P(ThreadedBootstrapLogoTest, LogoPlaysOnlyForTheUnitedStates) {
    const LogoCase& c = GetParam();
    Boot(c.country);
    BootstrapController* boot = Boot();
    ASSERT_NE(boot, nullptr);
    ASSERT_NE(boot->tessaroLogoAnimator, nullptr);
    EXPECT_EQ(boot->tessaroLogoAnimator->Enabled(), c.logo);
    EXPECT_EQ(boot->hasDoneAnimation->ActiveSelf(), !c.logo);
}

INSTANTIATE_TEST_SUITE_P(ThreadedCountries, ThreadedBootstrapLogoTest,
                         ::testing::Values(LogoCase{"US", true}, LogoCase{"us", true},
                                           LogoCase{"JP", false}, LogoCase{"", false},
                                           LogoCase{"USA", false}),
                         [](const ::testing::TestParamInfo<LogoCase>& info) {
                             const std::string c = info.param.country;
                             return "Country_" + (c.empty() ? std::string("none") : c);
                         });

TEST_F(ThreadedBootstrapControllerTest, WithoutLogoTheGameSceneFollowsTheRemoteConfiguration) {
    Boot("JP");
    EXPECT_EQ(Engine::Log::Filter(), Engine::LogLevel::Error);
    // The remote configuration arrives after the first frame; the second sees it and asks
    // for the load, which happens on the third.
    int frames = FramesToGameScene(10);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(FirebaseClient::Instance().IsUpToDate());
    EXPECT_EQ(FirebaseClient::Instance().GetRemoteConfigValueAsLong("ad_border_stage_clear"), 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ThreadedBootstrapControllerTest, WithLogoTheGameSceneWaitsForTheAnimationToEnd) {
    Boot("US");
    BootstrapController* boot = Boot();
    Engine::GameObject* done = boot->hasDoneAnimation;
    int frame = 0;
    while (!done->ActiveSelf() && frame < 1000) {
        Frame();
        ++frame;
        ASSERT_FALSE(InGameScene()) << "frame " << frame;
        if (frame == 2) {
            // Remote configuration is long in place; only the logo holds the boot.
            EXPECT_TRUE(FirebaseClient::Instance().IsUpToDate());
            EXPECT_EQ(boot->State(), BootstrapController::BootState::WaitingForLogo);
        }
    }
    ASSERT_TRUE(done->ActiveSelf());
    EXPECT_GT(frame * AnalyticsTest::FRAME, 2.0f);  // the animation took its time
    // The boot sees the flag in the frame the animation sets it; the load follows.
    EXPECT_EQ(FramesToGameScene(3), 1);
}

TEST_F(ThreadedBootstrapControllerTest,
       StartsAnalyticsThenAttributionThenAdsWithTheDefaultsInPlace) {
    Engine::Log::ForceFilter(Engine::LogLevel::Info);  // as --log-level info
    Boot("JP");
    EXPECT_EQ(Engine::Log::Filter(), Engine::LogLevel::Info);  // the forced filter wins
    ASSERT_GT(FramesToGameScene(10), 0);
    size_t firebase = LineIndex("FirebaseClient.Initialize(");
    size_t adjust = LineIndex("AdjustClient.Initialize(");
    size_t mopub = LineIndex("MoPubClient.Initialize(");
    ASSERT_NE(firebase, std::string::npos);
    ASSERT_NE(adjust, std::string::npos);
    ASSERT_NE(mopub, std::string::npos);
    EXPECT_LT(firebase, adjust);
    EXPECT_LT(adjust, mopub);
    EXPECT_NE(logs[firebase].find("ad_border_stage_clear=3"), std::string::npos);
    EXPECT_NE(logs[firebase].find(", True)"), std::string::npos);
    EXPECT_EQ(logs[adjust].find("boottoken001"), std::string::npos);
    // The ad client got the stage-clear interstitial as its one unit, named whole; the
    // attribution token stays masked.
    EXPECT_NE(logs[mopub].find("AnyAdUnitId=unit-ic,"), std::string::npos);
    EXPECT_NE(logs[adjust].find(MaskSecret("boottoken001")), std::string::npos);
    EXPECT_TRUE(Attribution::LocalAttribution::IsStarted());
    EXPECT_EQ(Attribution::LocalAttribution::CurrentEnvironment(),
              Attribution::Environment::Production);
}

TEST_F(ThreadedBootstrapControllerTest, AnalyticsFailureIsLoggedAndTheGameGoesOnWithTheDefaults) {
    Analytics::LocalAnalytics::Current().SetDependencyStatus(
        Analytics::DependencyStatus::UnavailableOther);
    Boot("JP");
    int frames = FramesToGameScene(10);
    EXPECT_GT(frames, 0);
    // Only errors pass: the failure and the boot's reaction, none of the call lines.
    EXPECT_EQ(LineIndex("FirebaseClient."), std::string::npos);
    EXPECT_EQ(LineIndex("MoPubClient."), std::string::npos);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Could not resolve all Firebase dependencies: UnavailableOther");
    EXPECT_NE(errors[1].find("default remote configuration"), std::string::npos);
    EXPECT_EQ(
        FirebaseClient::Instance().GetRemoteConfigValueAsLong("ad_border_no_interstitial_ads"), 10);
    EXPECT_TRUE(FirebaseClient::Instance().IsReady());
}

TEST_F(ThreadedBootstrapControllerTest, AnalyticsThatNeverGetsReadyIsGivenUpAfterTheLimit) {
    Unstepped();
    Analytics::LocalAnalytics::Current().SetLatency(600);  // far beyond the boot's patience
    Boot("JP");
    int limitFrames =
        static_cast<int>(BootstrapController::ANALYTICS_WAIT_LIMIT_SECONDS / AnalyticsTest::FRAME);
    int frames = FramesToGameScene(limitFrames + 10);
    EXPECT_GE(frames, limitFrames - 1);
    EXPECT_LE(frames, limitFrames + 3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not ready in time"), std::string::npos);
    EXPECT_EQ(FirebaseClient::Instance().GetRemoteConfigValueAsLong("ad_border_continue"), 2);
}

// A stepped run outpaces the wall clock: an analytics thread slowed by a loaded machine
// must still answer on the same frame, or the run would depend on the machine's load.
TEST_F(ThreadedBootstrapControllerTest, SlowAnalyticsThreadStillMakesASteppedRunFrameExact) {
    Analytics::LocalAnalytics::Current().SetLatency(0.3);
    Boot("JP");
    EXPECT_EQ(FramesToGameScene(
                  BootstrapController::ANALYTICS_WAIT_LIMIT_SECONDS / AnalyticsTest::FRAME + 10),
              3);
    EXPECT_TRUE(FirebaseClient::Instance().IsUpToDate());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The boot reads the two flags once a frame and goes on the frame after they are set; it
// never holds a frame up waiting for the service.
TEST_F(ThreadedBootstrapControllerTest, BootPollsOnceAFrameAndNeverWaitsForTheService) {
    Unstepped();
    Analytics::LocalAnalytics::Current().SetLatency(0.3);
    Boot("JP");
    BootstrapController* boot = Boot();
    Frame();
    EXPECT_EQ(boot->State(), BootstrapController::BootState::WaitingForRemoteConfig);
    EXPECT_FALSE(FirebaseClient::Instance().IsUpToDate());
    ASSERT_TRUE(
        Analytics::LocalAnalytics::Current().WaitForPendingWork(AnalyticsTest::SETTLE_SECONDS));
    EXPECT_EQ(boot->State(), BootstrapController::BootState::WaitingForRemoteConfig);
    Frame();
    EXPECT_EQ(boot->State(), BootstrapController::BootState::LoadingGameScene);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ThreadedBootstrapControllerTest, MissingAssetIsOneErrorAndTheGameStillStarts) {
    std::error_code ec;
    fs::remove(resourceDir / "ApplicationConfig.Production.json", ec);
    Boot("JP");
    EXPECT_GT(FramesToGameScene(10), 0);
    int configErrors = 0;
    for (const std::string& e : errors)
        if (e.find("ApplicationConfig.Production") != std::string::npos) ++configErrors;
    EXPECT_EQ(configErrors, 1);
    EXPECT_EQ(FirebaseClient::Instance().GetRemoteConfigValueAsLong("ad_border_stage_clear"), 0);
}

}  // namespace
