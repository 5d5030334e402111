/*
 * Tests the scene's ad flow from two sides: the judgement whether an interstitial is due, and the
 * plays that must each end in a report. Judgements count stages against three remote values, which
 * SetBorders writes before a manager is made and which some tests change while it runs. The plays
 * go through a table that crosses SDK states with ad network modes. RecordingAdManager replaces
 * the report hook, so a test can compare what was reported and whether game time stood still at
 * that moment.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ads/AdManager.h"
#include "game/ads/MoPubInteractionServer.h"
#include "tests/unit/game/ads/AdGameTestSupport.h"

using AdNetwork::AdMode;
using AdNetwork::LocalAdNetwork;
using AdTest::RunFor;
using GameScene::AdDispLotType;
using NativeSDK::FirebaseSDK::FirebaseClient;
using NativeSDK::FirebaseSDK::RemoteConfigDefaultMap;

namespace {

constexpr AdDispLotType SC = AdDispLotType::StageClear;
constexpr AdDispLotType CO = AdDispLotType::Continue;

// Writes down each report and the time scale at that moment.
class RecordingAdManager : public GameScene::AdManager {
  public:
    // The two vectors grow together: scaleAtReport[i] is the time scale at the moment reports[i]
    // was sent.
    std::vector<std::string> reports;
    std::vector<float> scaleAtReport;

  protected:
    void sendReport(Report report) override {
        // Indexed by the numeric value of Report, so the names must stay in the order of its
        // enumerators. The base method is not called, so a report ends here.
        static const char* const NAMES[] = {"RecieveAdPlayStartEnd", "RecieveAdContinueEnd",
                                            "RecieveAdContinueRetire", "RecieveAdCoinUpEnd",
                                            "RecieveAdCoinUpRetire"};
        reports.push_back(NAMES[static_cast<int>(report)]);
        scaleAtReport.push_back(Engine::Time::TimeScale());
    }
};

class AdManagerTest : public AdTest::AdGameFixture {
  protected:
    void SetBorders(int64_t noAds, int64_t stageClear, int64_t cont) {
        RemoteConfigDefaultMap values{{GameScene::AdManager::KEY_BORDER_NO_INTERSTITIAL, noAds},
                                      {GameScene::AdManager::KEY_BORDER_STAGE_CLEAR, stageClear},
                                      {GameScene::AdManager::KEY_BORDER_CONTINUE, cont}};
        FirebaseClient::Instance().SetRemoteConfigDefaults(&values);
    }
    // The scene's ad flow, started as the scene starts it.
    RecordingAdManager& MakeAdManager() {
        Engine::GameObject& obj = Engine::GameObject::Create("AdManager");
        panel = &Engine::GameObject::Create("DummyAd", obj);
        RecordingAdManager& ads = obj.AddComponent<RecordingAdManager>();
        ads.DummyAd = panel;
        // The update lets the new component start, and the start hides the panel, so DummyAd has
        // to be assigned before this line.
        Engine::SceneManager::ActiveScene()->RunUpdate();
        return ads;
    }
    // Null until MakeAdManager runs; each further call points it at the newest manager's panel.
    Engine::GameObject* panel = nullptr;
};

TEST_F(AdManagerTest, StartHidesThePlaceholderPanel) {
    SetBorders(0, 1, 1);
    MakeAdManager();
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(AdManagerTest, CountdownsDecideWhenAnInterstitialIsDue) {
    struct Judgement {
        int stage;
        AdDispLotType lot;
        bool shows;
    };
    // Judgements run in order on one manager, so each depends on those before it. A judgement past
    // the border takes one off the countdown of its own kind, and the one that ends the countdown
    // shows an ad and starts it again: with length 3, stage-clears at stages 1, 2 and 3 give no,
    // no, yes. In the unknown-kind case the length is 2; had the value 7 been counted as a
    // stage-clear, stage 2 would already show.
    struct Case {
        const char* name;
        int64_t noAds, stageClear, cont;
        std::vector<Judgement> judgements;
    } cases[] = {
        {"every stage-clear at length 1", 0, 1, 1, {{1, SC, true}, {2, SC, true}, {3, SC, true}}},
        {"every third stage-clear; losses count apart",
         0,
         3,
         2,
         {{1, SC, false},
          {1, CO, false},
          {2, SC, false},
          {2, CO, true},
          {3, SC, true},
          {4, SC, false},
          {4, CO, false},
          {5, SC, false},
          {6, SC, true}}},
        {"stages up to the border count for neither",
         10,
         1,
         1,
         {{1, SC, false}, {10, SC, false}, {10, CO, false}, {11, SC, true}, {11, CO, true}}},
        {"length 0 never shows",
         0,
         0,
         0,
         {{1, SC, false}, {2, SC, false}, {3, CO, false}, {4, SC, false}, {5, CO, false}}},
        {"negative length never shows",
         0,
         -2,
         -1,
         {{1, SC, false}, {2, SC, false}, {3, SC, false}, {4, CO, false}, {5, CO, false}}},
        {"an unknown kind shows nothing and counts nothing",
         0,
         2,
         2,
         {{1, static_cast<AdDispLotType>(7), false},
          {2, SC, false},
          {3, static_cast<AdDispLotType>(-1), false},
          {4, SC, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBorders(c.noAds, c.stageClear, c.cont);
        // Made after the borders are set and anew for each case, so that the countdowns begin with
        // the case's own lengths and carry nothing over.
        RecordingAdManager& ads = MakeAdManager();
        for (size_t i = 0; i < c.judgements.size(); ++i) {
            const Judgement& j = c.judgements[i];
            SCOPED_TRACE("judgement " + std::to_string(i + 1));
            EXPECT_EQ(ads.JudgeAdDisp(j.stage, j.lot), j.shows);
        }
    }
}

TEST_F(AdManagerTest, TheBorderIsLoggedAndReadAtEveryJudgement) {
    SetBorders(10, 1, 1);
    RecordingAdManager& ads = MakeAdManager();
    // The border belongs to the ad-free stages: 10 <= 10 is ignored, and stage 11 would be the
    // first to count.
    EXPECT_FALSE(ads.JudgeAdDisp(10, SC));
    EXPECT_TRUE(Logged("Interstatial Ad is ignored ( 10 <= 10 )"));
    // The manager stays the same, so the new border has to reach one that is already running.
    // Stage 10 is now past 3, and a length of 1 makes the first counted judgement show.
    SetBorders(3, 1, 1);
    EXPECT_TRUE(ads.JudgeAdDisp(10, SC));
}

TEST_F(AdManagerTest, ACountdownReloadsFromTheCurrentRemoteValue) {
    // With length 2 the first judgement leaves one to go. The remote value then drops to 1, yet
    // the second judgement still ends the old countdown. The third shows because the reload took
    // the new 1; a reload with the old 2 would make it false.
    SetBorders(0, 2, 2);
    RecordingAdManager& ads = MakeAdManager();
    EXPECT_FALSE(ads.JudgeAdDisp(1, SC));
    SetBorders(0, 1, 2);  // the countdown under way keeps its length
    EXPECT_TRUE(ads.JudgeAdDisp(2, SC));
    EXPECT_TRUE(ads.JudgeAdDisp(3, SC));  // reloaded with 1
}

TEST_F(AdManagerTest, OfflineJudgementsCancelPendingAdsAndLeaveTheCountdownsAlone) {
    SetBorders(0, 3, 2);
    RecordingAdManager& ads = MakeAdManager();
    EXPECT_FALSE(ads.JudgeAdDisp(1, SC));  // 2 to go
    EXPECT_FALSE(ads.JudgeAdDisp(1, CO));  // 1 to go

    // Stands for an ad that still waits for its outcome. It has just a failure callback, so the
    // cancellation is what the list records.
    std::vector<std::string> failures;
    auto pending = std::make_shared<NativeSDK::MoPubSDK::MoPubInteractionCallbacks>(
        nullptr, [&failures](std::string id, std::string e) { failures.push_back(id + ": " + e); },
        nullptr, nullptr);
    ASSERT_TRUE(
        NativeSDK::MoPubSDK::MoPubInteractionServer::Instance()->RegisterCallbacks("u", pending));

    Engine::Host::ForceOnline(false);
    // Six stages with two kinds each make 12 offline judgements, which is the number of log lines
    // expected below. Had they counted, both countdowns would have run out more than once.
    for (int stage = 2; stage < 8; ++stage) {
        EXPECT_FALSE(ads.JudgeAdDisp(stage, SC));
        EXPECT_FALSE(ads.JudgeAdDisp(stage, CO));
    }
    // The pending ad fails once, not once for each offline judgement.
    EXPECT_EQ(failures, std::vector<std::string>{"u: Network is offline"});
    EXPECT_EQ(LogCount("Interstatial Ad is ignored ( offline )"), 12u);

    Engine::Host::ForceOnline(true);
    // Both countdowns go on from where they stood before the connection was lost: continue had 1
    // to go and shows at once, stage-clear had 2 to go and shows at its second judgement.
    EXPECT_TRUE(ads.JudgeAdDisp(8, CO));
    EXPECT_FALSE(ads.JudgeAdDisp(8, SC));
    EXPECT_TRUE(ads.JudgeAdDisp(9, SC));
}

enum class Play { StageClearInterstitial, ContinueInterstitial, ContinueVideo, CoinBoostVideo };

// AdPlayStart takes true for the stage-clear unit and false for the continue unit. Both end in
// RecieveAdPlayStartEnd whether the ad was closed or failed, while the two videos report an end or
// a retire.
void Start(RecordingAdManager& ads, Play play) {
    switch (play) {
        case Play::StageClearInterstitial:
            ads.AdPlayStart(true);
            break;
        case Play::ContinueInterstitial:
            ads.AdPlayStart(false);
            break;
        case Play::ContinueVideo:
            ads.AdContinue();
            break;
        case Play::CoinBoostVideo:
            ads.AdCoinUp();
            break;
    }
}

// How far the ad SDK has come when the play begins: never bound, bound with no time to start,
// started, started and then offline, or started with the continue interstitial's id emptied.
enum class AdsState { StandBy, Starting, Ready, Offline, NoIds };

struct OutcomeCase {
    const char* name;
    AdsState setup;
    AdMode mode;
    Play play;
    const std::string* unit;  // the unit whose ad goes on screen, if any
    std::vector<std::string> reports;
};

// A null unit skips the on-screen checks, so it also marks plays where the ad loads but does not
// run, as with PlayFail. Fill and Watch both let a video run to its reward, which is why the
// coin-boost row with Fill expects an end report.
const OutcomeCase OUTCOME_CASES[] = {
    {"stage-clear interstitial closed",
     AdsState::Ready,
     AdMode::Fill,
     Play::StageClearInterstitial,
     &AdTest::STAGE_CLEAR_INTER,
     {"RecieveAdPlayStartEnd"}},
    {"continue interstitial closed",
     AdsState::Ready,
     AdMode::Fill,
     Play::ContinueInterstitial,
     &AdTest::CONTINUE_INTER,
     {"RecieveAdPlayStartEnd"}},
    {"interstitial not filled",
     AdsState::Ready,
     AdMode::NoFill,
     Play::StageClearInterstitial,
     nullptr,
     {"RecieveAdPlayStartEnd"}},
    {"continue video watched",
     AdsState::Ready,
     AdMode::Watch,
     Play::ContinueVideo,
     &AdTest::CONTINUE_VIDEO,
     {"RecieveAdContinueEnd"}},
    {"continue video closed early",
     AdsState::Ready,
     AdMode::CloseEarly,
     Play::ContinueVideo,
     &AdTest::CONTINUE_VIDEO,
     {"RecieveAdContinueRetire"}},
    {"continue video fails to play",
     AdsState::Ready,
     AdMode::PlayFail,
     Play::ContinueVideo,
     nullptr,
     {"RecieveAdContinueRetire"}},
    {"coin-boost video watched",
     AdsState::Ready,
     AdMode::Fill,
     Play::CoinBoostVideo,
     &AdTest::COIN_BOOST_VIDEO,
     {"RecieveAdCoinUpEnd"}},
    {"coin-boost video closed early",
     AdsState::Ready,
     AdMode::CloseEarly,
     Play::CoinBoostVideo,
     &AdTest::COIN_BOOST_VIDEO,
     {"RecieveAdCoinUpRetire"}},
    {"coin-boost video not filled",
     AdsState::Ready,
     AdMode::NoFill,
     Play::CoinBoostVideo,
     nullptr,
     {"RecieveAdCoinUpRetire"}},
    {"offline",
     AdsState::Offline,
     AdMode::Fill,
     Play::ContinueVideo,
     nullptr,
     {"RecieveAdContinueRetire"}},
    {"sdk still starting",
     AdsState::Starting,
     AdMode::Fill,
     Play::CoinBoostVideo,
     nullptr,
     {"RecieveAdCoinUpRetire"}},
    {"no ad unit id",
     AdsState::NoIds,
     AdMode::Fill,
     Play::ContinueInterstitial,
     nullptr,
     {"RecieveAdPlayStartEnd"}},
    {"stand-by client, interstitial",
     AdsState::StandBy,
     AdMode::Fill,
     Play::StageClearInterstitial,
     nullptr,
     {"RecieveAdPlayStartEnd"}},
    // The stand-by client closes and then rewards, and each callback reports.
    {"stand-by client, video",
     AdsState::StandBy,
     AdMode::Fill,
     Play::ContinueVideo,
     nullptr,
     {"RecieveAdContinueRetire", "RecieveAdContinueEnd"}},
};

class AdManagerOutcomeTest : public AdManagerTest,
                             public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdManagerOutcomeTest, EveryOutcomeIsReportedAndPutsBackTheTimeScale) {
    const OutcomeCase& c = GetParam();
    SetBorders(0, 1, 1);
    // The offline case leaves the host offline and this test does not undo it, so each run begins
    // by going online.
    Engine::Host::ForceOnline(true);
    ApplicationConfig::Instance().MoPubConfig.StageClearInterstitialAdUnitId =
        AdTest::STAGE_CLEAR_INTER;
    ApplicationConfig::Instance().MoPubConfig.ContinueInterstitialAdUnitId = AdTest::CONTINUE_INTER;
    switch (c.setup) {
        case AdsState::StandBy:
            break;
        case AdsState::Starting:
            // No time is run after this call, so the SDK is still starting when the play begins.
            // InitializeAds would wait until it is ready.
            NativeSDK::MoPubSDK::MoPubClient::Instance().Initialize(
                &ApplicationConfig::Instance().MoPubConfig.BuildForSDKInitialization());
            break;
        case AdsState::Ready:
            InitializeAds();
            break;
        case AdsState::Offline:
            InitializeAds();
            // The connection drops after the SDK has started, so the play meets a started SDK
            // without a network, not one that failed to start.
            Engine::Host::ForceOnline(false);
            break;
        case AdsState::NoIds:
            InitializeAds();
            // Emptied after the start, so the SDK itself is ready and the placement alone lacks
            // its id. This is the unit that the case plays.
            ApplicationConfig::Instance().MoPubConfig.ContinueInterstitialAdUnitId.clear();
            break;
    }
    LocalAdNetwork::SetMode(c.mode);
    RecordingAdManager& ads = MakeAdManager();
    const float before = 0.75f;  // not 1, so a restore to a fixed value would show
    Engine::Time::SetTimeScale(before);

    Start(ads, c.play);
    if (c.unit) {
        // The ad is loading, then on screen: game time stands still meanwhile.
        EXPECT_TRUE(ads.reports.empty());
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        // The extra 0.1 carries the clock just past the load, which catches the ad on screen
        // before it ends.
        RunFor(LocalAdNetwork::Timings().LoadSeconds + 0.1);
        EXPECT_TRUE(LocalAdNetwork::IsAdShowing());
        EXPECT_EQ(LocalAdNetwork::ShowingAdUnitId(), *c.unit);
        EXPECT_EQ(Engine::Time::DeltaTime(), 0.0f);
    }
    // Covers a load and a whole video. The ad has to end although the time scale is 0, so its
    // timing cannot depend on DeltaTime, which stands at 0 here.
    RunFor(LocalAdNetwork::Timings().LoadSeconds + LocalAdNetwork::Timings().RewardedSeconds + 0.5);
    EXPECT_EQ(ads.reports, c.reports);
    // The outcome is reported while time is still frozen, and the scale comes back
    // after. (The stand-by client's second report finds it already back.)
    ASSERT_FALSE(ads.scaleAtReport.empty());
    EXPECT_EQ(ads.scaleAtReport.front(), 0.0f);
    EXPECT_EQ(Engine::Time::TimeScale(), before);
    Engine::Time::SetTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdManagerOutcomeTest, ::testing::ValuesIn(OUTCOME_CASES),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) {
                             // GoogleTest allows letters, digits and underscores in these names
                             // and needs them to be unique, so case names must differ in more than
                             // punctuation: "stand-by client, video" becomes
                             // stand_by_client__video. The cast keeps a negative char from
                             // reaching isalnum, where it would be undefined behaviour.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
