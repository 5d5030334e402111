// Whole attempts through the game flow manager: a clear, a fall with the continue declined,
// a continue after a fall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/EffectManager.h"
#include "game/play_field/PlayerController.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;

namespace {

class PlayField : public GameTest::GameFixture {
  protected:
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (const auto& e : Events("state")) out.push_back(e["to"].get<std::string>());
        return out;
    }
    Engine::Vector3 CatPos() const {
        return Manager().PlayerController->ControlPlayerPrefab()->GetTransform().Position();
    }
    // Lays a short road and waits for the continue dialog.
    void FallAndWaitForDialog() {
        ASSERT_TRUE(LayShortRoad());
        ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 5));
    }
};

// Stage 2: three crossings, the last one over the turn to the goal.
TEST_F(PlayField, ClearStageTwoWithPerfects) {
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_EQ(Manager().MaxBlockNum(), 4);
    ClearTrace();

    ASSERT_TRUE(LandOnBlock(1, true));
    EXPECT_TRUE(Manager().IsBonusMode());
    EXPECT_EQ(Manager().NowScore(), 5);
    ASSERT_TRUE(LandOnBlock(2, true));
    EXPECT_EQ(Manager().NowScore(), 15);
    EXPECT_EQ(Manager().SuccessChainNum(), 1);
    ASSERT_TRUE(LandOnBlock(3, true));
    EXPECT_EQ(Manager().NowScore(), 35);

    // One crossing, state by state; the clear holds CameraMove until the dialog answers.
    const std::vector<std::string> one = {"RoadMaking", "RoadDownAnime", "PlayerMove",
                                          "CameraMove"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), one.begin(), one.end());
        if (i < 2) expected.push_back("Wait");
    }
    EXPECT_EQ(States(), expected);
    for (const auto& l : Events("landing")) {
        EXPECT_TRUE(l["success"].get<bool>());
        EXPECT_TRUE(l["just"].get<bool>());
        EXPECT_EQ(l["jump"].get<int>(), 0);
    }
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    EXPECT_EQ(Manager().NowGameState(), GameState::CameraMove);
    EXPECT_FALSE(Manager().rectTapArea->ActiveSelf());
    // The goal marker and the clear effect play in shot of the camera at rest.
    const Engine::Camera& camera = *Manager().CameraController->MainCamera;
    for (const Engine::ParticleSystem* effect :
         {Manager().EffectManager->effGoalBlock, Manager().EffectManager->effClear}) {
        ASSERT_TRUE(effect);
        SCOPED_TRACE(effect->GetGameObject().Name());
        EXPECT_TRUE(effect->GetGameObject().ActiveInHierarchy());
        const Engine::Vector3 v = camera.WorldToViewportPoint(effect->GetTransform().Position());
        EXPECT_GT(v.z, camera.nearClip);
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << v.x << ", " << v.y;
    }
    EXPECT_EQ(Pref("userBestScorePt"), 35);
    EXPECT_EQ(Manager().CalcStagePerfectPercent(), 100);

    // Touches do nothing during the clear.
    Press();
    Step();
    EXPECT_EQ(Manager().NowGameState(), GameState::CameraMove);

    // The result dialog's plain answer: the reward, the next stage, the score carried over.
    Run(2.2f);
    Manager().RecieveClearDialogClose(Manager().CalcIncentiveCoin(100), false);
    EXPECT_EQ(Manager().HaveCoinNum(), 30);
    EXPECT_EQ(Pref("userHaveCoinNum"), 30);
    EXPECT_EQ(Manager().NowStageNo(), 3);
    EXPECT_EQ(Pref("userNowStageNo"), 3);
    EXPECT_EQ(Manager().NowScore(), 35);
    EXPECT_EQ(Manager().HereBlockNo(), 0);
    EXPECT_FALSE(Manager().IsStageClear());
    EXPECT_TRUE(Manager().rectTapArea->ActiveSelf());
    // Stage 3 is within the no-interstitial border: play begins at once.
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 1u);
}

TEST_F(PlayField, FallAndDeclineBuildsANewLayoutWithTheScoreReset) {
    BootAgreed(15);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    const int32_t firstId = Manager().PreStageId();
    ASSERT_TRUE(LandOnBlock(1, false));
    ASSERT_EQ(Manager().NowScore(), 1);
    FallAndWaitForDialog();
    EXPECT_FALSE(Manager().rectTapArea->ActiveSelf());
    EXPECT_EQ(Reports().back(), "ReceiveStageFail");

    Manager().RecieveContinueSelect(false);
    EXPECT_NE(Manager().PreStageId(), firstId);
    EXPECT_EQ(Manager().NowStageNo(), 15);
    EXPECT_EQ(Manager().NowScore(), 0);
    EXPECT_EQ(Manager().HereBlockNo(), 0);
    EXPECT_TRUE(Manager().rectTapArea->ActiveSelf());
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 1u);
    EXPECT_EQ(Events("score").back()["now"], 0);
    // Either play begins or an interstitial opens the attempt; both end in Wait.
    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
    Engine::Vector3 cat = CatPos();
    Engine::Vector3 stand = Manager().PlayerController->AdjustPlayerPos(0);
    EXPECT_NEAR(cat.x, stand.x, 1e-4f);
    EXPECT_NEAR(cat.z, stand.z, 1e-4f);
}

TEST_F(PlayField, NoContinueOfferForAFallFromTheStartWithNothingScored) {
    BootAgreed(3);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    FallAndWaitForDialog();
    EXPECT_EQ(Manager().HereBlockNo(), 0);
    EXPECT_EQ(Manager().NowScore(), 0);
    EXPECT_FALSE(Manager().IsContinuePlay());
}

TEST_F(PlayField, ContinueAfterAFallResumesOnTheSameBlock) {
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_TRUE(LandOnBlock(1, false));
    const int coinsBefore = Manager().HaveCoinNum();
    FallAndWaitForDialog();
    ASSERT_EQ(Road().CreatedRoadObjects.size(), 2u);

    ClearTrace();
    Manager().RecieveContinueSelect(true);
    // The continue video comes back rewarded; the attempt goes on from block 1.
    ASSERT_TRUE(RunUntil([&] {
        const auto r = Reports();
        return !r.empty() && r.back() == "RecieveAdContinueEnd";
    }));
    ASSERT_TRUE(RunUntilState(GameState::Wait, 2));
    EXPECT_EQ(States().front(), "AdPlay");
    EXPECT_EQ(Manager().HereBlockNo(), 1);
    EXPECT_EQ(Manager().NowScore(), 1);
    EXPECT_EQ(Manager().HaveCoinNum(), coinsBefore);
    EXPECT_TRUE(Manager().IsContinuePlay());
    EXPECT_TRUE(Manager().rectTapArea->ActiveSelf());
    // The fallen road is gone, a fresh one stands on block 1.
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 2u);
    const Engine::Vector3 stand = Manager().PlayerController->AdjustPlayerPos(1);
    const Engine::Vector3 cat = CatPos();
    EXPECT_NEAR(cat.x, stand.x, 1e-4f);
    EXPECT_NEAR(cat.y, stand.y, 1e-4f);
    EXPECT_NEAR(cat.z, stand.z, 1e-4f);

    // It can go on to the goal from here.
    ASSERT_TRUE(LandOnBlock(2, false));
    EXPECT_EQ(Manager().NowScore(), 2);

    // A second fall in the same attempt offers no continue: declining is the only way on.
    FallAndWaitForDialog();
    EXPECT_TRUE(Manager().IsContinuePlay());
}

TEST_F(PlayField, TouchesOutsideWaitDoNotStartARoad) {
    BootAgreed(1);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_TRUE(LayRoadTo(1));
    ASSERT_TRUE(RunUntilState(GameState::PlayerMove));
    Press();
    EXPECT_EQ(Manager().NowGameState(), GameState::PlayerMove);
    EXPECT_FALSE(Road().IsRoadStretch());
    Release();
    ASSERT_TRUE(RunUntilState(GameState::CameraMove));
    Press();
    EXPECT_EQ(Manager().NowGameState(), GameState::CameraMove);
    Release();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(Manager().HereBlockNo(), 1);
}

TEST_F(PlayField, FirstStartWaitsForTheLegalPages) {
    Boot();  // stage 1, nothing agreed
    EXPECT_EQ(Manager().NowGameState(), GameState::None);
    Press();
    EXPECT_EQ(Manager().NowGameState(), GameState::None);
    ASSERT_TRUE(RunUntilState(GameState::Legal_Terms, 1));
    EXPECT_NEAR(Now(), 0.5, 2.0 / 45);
    Manager().GameStateChange(GameState::Legal_PrivacyPolicy);
    Manager().RecieveLegalEnd();
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
    EXPECT_EQ(Pref("userAgree"), 1);
}

TEST_F(PlayField, RoadStopsAtItsLongestLength) {
    BootAgreed(1);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Press();
    Run(8);
    EXPECT_FLOAT_EQ(Road().NowControlRoadObj()->GetTransform().LocalScale().y, 120);
    Release();
    ASSERT_TRUE(RunUntilState(GameState::Lose, 5));
}

}  // namespace

namespace {

// The real input path: a finger in the middle of the screen, and the Space key, reach the
// road through the full-screen tap area on every stage's first screen.
TEST_F(PlayField, TouchAndSpaceKeyReachTheRoad) {
    for (int stage : {1, 12}) {
        SCOPED_TRACE(stage);
        TearDown();
        runtime.Renew();
        SetUp();
        BootAgreed(stage);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
        const Engine::Vector2 centre{Engine::Screen::Width() * 0.5f,
                                     Engine::Screen::Height() * 0.5f};
        Engine::Input::QueuePointerDown(centre);
        Step();
        EXPECT_EQ(Manager().NowGameState(), GameState::RoadMaking);
        Step(10);
        Engine::Input::QueuePointerUp(centre);
        Step();
        EXPECT_EQ(Manager().NowGameState(), GameState::RoadDownAnime);
        ASSERT_TRUE(RunUntil([&] {
            auto s = Manager().NowGameState();
            return s == GameState::Wait || s == GameState::ContinueDialog;
        }));
        if (Manager().NowGameState() == GameState::ContinueDialog)
            Manager().RecieveContinueSelect(false);
        ASSERT_TRUE(RunUntilState(GameState::Wait, 5));

        Engine::Input::QueueKey(Engine::Key::Space, true);
        Step();
        EXPECT_EQ(Manager().NowGameState(), GameState::RoadMaking);
        Engine::Input::QueueKey(Engine::Key::Space, false);
        Step();
        EXPECT_EQ(Manager().NowGameState(), GameState::RoadDownAnime);
    }
}

}  // namespace

namespace {

// The dialogs' own buttons drive the manager's reports.
TEST_F(PlayField, ClearThroughTheResultDialog) {
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    for (int no = 1; no <= 3; ++no) ASSERT_TRUE(LandOnBlock(no, true));
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    // The clear starts on the camera's arrival at the goal block.
    const double clearAt = Events("report").back()["t"].get<double>();
    ASSERT_EQ(Reports().back(), "ReceiveCameraMoveEnd");
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& e : Events("dialog"))
                if (e["name"] == "ScoreDetail" && e["open"] == true) return true;
            return false;
        },
        4));
    double openAt = -1;
    for (const auto& e : Events("dialog"))
        if (e["name"] == "ScoreDetail" && e["open"] == true) openAt = e["t"].get<double>();
    EXPECT_NEAR(openAt - clearAt, 2.0, 1.5 / 45);

    // 30 coins count up, then the play button shows; the plain answer goes on to stage 3.
    ASSERT_TRUE(RunUntil([&] { return Tap("BtPlay"); }, 10));
    EXPECT_EQ(Reports().back(), "RecieveClearDialogClose");
    EXPECT_EQ(Manager().NowStageNo(), 3);
    EXPECT_EQ(Manager().HaveCoinNum(), 30);
    EXPECT_EQ(Manager().NowScore(), 35);
    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
}

TEST_F(PlayField, DeclineAndContinueThroughTheContinueDialog) {
    BootAgreed(1);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_TRUE(LandOnBlock(1, false));
    FallAndWaitForDialog();
    // Yes continues from block 1.
    ASSERT_TRUE(RunUntil([&] { return Tap("BtYes"); }, 3));
    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
    EXPECT_EQ(Manager().HereBlockNo(), 1);
    EXPECT_EQ(Manager().NowScore(), 1);
    // The second fall offers only No, which starts the stage over.
    FallAndWaitForDialog();
    EXPECT_FALSE(Tap("BtYes"));
    ASSERT_TRUE(RunUntil([&] { return Tap("BtNo"); }, 3));
    EXPECT_EQ(Reports().back(), "RecieveContinueSelect");
    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
    EXPECT_EQ(Manager().HereBlockNo(), 0);
    EXPECT_EQ(Manager().NowScore(), 0);
}

}  // namespace
