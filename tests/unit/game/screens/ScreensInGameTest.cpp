/*
 * Plays the HUD, the continue dialog and the result dialog inside the whole game: a stage is
 * booted, the cat is made to land or fall, and the screens are checked together with the manager's
 * coins, the stored values and the reports. Tests wait for a game state or a stage clear first and
 * for a fixed time after that, because a dialog's elements come in step by step. Buttons are
 * pressed by name through Tap, which returns false for a button that is not shown yet or is
 * already used up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/AllocCounter.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/PlayerController.h"
#include "game/screens/ContinueController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/UiController.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;

namespace {

// Six still Normal blocks in a straight row between the two LL blocks.
constexpr const char* STRAIGHT_8 =
    "0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n3,L,1,No,No\n4,L,1,No,No\n5,L,1,No,No\n"
    "6,L,1,No,No\n7,L,1,No,No\n";
// The shortest stage used here: the landing on block 1 is already the last, so one crossing clears
// it.
constexpr const char* TWO_BLOCKS = "0,L,1,No,No\n1,L,1,No,No\n";

class ScreensInGame : public GameTest::GameFixture {
  protected:
    // The layout is stored before the boot, so that it is in place when stage 1 loads. ASSERT_TRUE
    // returns from the function it stands in, so this helper has to be void.
    void BootStage(const char* layout) {
        SetStageFile(1, layout);
        BootAgreed(1);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
    }
    // Looked up anew on each call and not kept, so these stay right after the game is torn down
    // and set up again inside a test.
    GameScene::UiController& Ui() const { return *Manager().UiController; }
    GameScene::ContinueController& Continue() const { return *Manager().ContinueController; }
    GameScene::ScoreDetailController& Detail() const { return *Ui().scoreDetailCtr; }
    static bool Shown(const Engine::GameObject* o) { return o && o->ActiveInHierarchy(); }
    int ReportCount(const std::string& name) const {
        const auto r = Reports();
        return static_cast<int>(std::count(r.begin(), r.end(), name));
    }
};

TEST_F(ScreensInGame, HudAtTheStartOfPlay) {
    BootStage(STRAIGHT_8);
    EXPECT_EQ(Ui().textScore->GetText(), "0");
    EXPECT_EQ(Ui().textNowStageNo->GetText(), "1");
    EXPECT_EQ(Ui().textNextStageNo->GetText(), "2");
    EXPECT_EQ(Ui().textCoinCnt->GetText(), "0");
    EXPECT_FLOAT_EQ(Ui().MatStageProgress->GetTextureOffset("_MaskTex").x, 0.74f);
    // The scene fades in from black; stage 1 shows the tutorial hint.
    ASSERT_TRUE(Shown(Ui().DisplayBlack));
    EXPECT_EQ(Ui().DisplayBlack->GetComponent<Engine::Animator>()->CurrentState(), "BlackFadeIn");
    EXPECT_TRUE(Shown(Ui().RectTutorialPlay));
    EXPECT_FALSE(Shown(&Detail().GetGameObject()));
    EXPECT_FALSE(Shown(Continue().ContinueMain));
    // The black screen lies over every other element of the canvas.
    const auto& siblings = Ui().DisplayBlack->GetTransform().Parent()->Children();
    EXPECT_GE(Ui().DisplayBlack->GetTransform().SiblingIndex(),
              static_cast<int>(siblings.size()) - 2);
}

// The next-stage label names the stage a clear leads to; the last stage leads to itself.
TEST_F(ScreensInGame, HudNamesTheStageAClearLeadsTo) {
    struct Case {
        int32_t stage;
        const char* now;
        const char* next;
    } cases[] = {{2, "2", "3"}, {999, "999", "1000"}, {1000, "1000", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // Each row needs a fresh game, so the fixture is taken down and set up by hand; gtest then
        // runs TearDown itself only for the last one.
        TearDown();
        runtime.Renew();
        SetUp();
        BootAgreed(c.stage);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
        EXPECT_EQ(Ui().textNowStageNo->GetText(), c.now);
        EXPECT_EQ(Ui().textNextStageNo->GetText(), c.next);
    }
}

TEST_F(ScreensInGame, CoinTouchedByTheCatFliesToTheCounterAndIsSavedAtTheLoss) {
    BootStage(STRAIGHT_8);
    GameScene::CoinController* coin = Manager().BlockPutController->PutCoins_pool.at(0);
    Engine::GameObject* cat = Manager().PlayerController->ControlPlayerPrefab();
    ASSERT_NE(cat, nullptr);
    const auto* body = cat->GetComponent<Engine::Collider>();
    ASSERT_NE(body, nullptr);
    coin->GetGameObject().SetActive(true);
    // The collider's centre is given in the cat's own space, so TransformPoint turns it into a
    // world position. The coin then overlaps the cat without any walking.
    coin->GetTransform().SetPosition(cat->GetTransform().TransformPoint(body->center));
    Step(2);
    EXPECT_EQ(Manager().HaveCoinNum(), 1);
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    // The manager counts the coin at once, while the stored number stays 0 until the loss. The
    // label is checked a second later, after the flight.
    EXPECT_EQ(Pref("userHaveCoinNum", 0), 0);
    EXPECT_TRUE(std::any_of(Ui().createStar.begin(), Ui().createStar.end(),
                            [](auto* s) { return s->ActiveSelf(); }));
    Run(1.0f);
    EXPECT_EQ(Ui().textCoinCnt->GetText(), "1");

    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 8));
    EXPECT_EQ(Pref("userHaveCoinNum", 0), 1);
}

TEST_F(ScreensInGame, FallAfterTheFirstCrossingOffersAContinue) {
    BootStage(STRAIGHT_8);
    ASSERT_TRUE(LandOnBlock(1, false));
    EXPECT_EQ(Ui().textScore->GetText(), "1");
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 8));
    EXPECT_TRUE(Shown(Continue().ContinueMain));
    EXPECT_EQ(Continue().textStagePassed->GetText(), "14% PASSED");  // 1 of 7
    EXPECT_TRUE(Shown(Continue().BtYes));
    EXPECT_FALSE(Tap("BtNo"));  // not shown yet
    // No comes in later than Yes; after 1.6 s it can be tapped. The second tap fails because the
    // first one has used the dialog up, which leaves exactly one report.
    Run(1.6f);
    ASSERT_TRUE(Tap("BtNo"));
    EXPECT_FALSE(Tap("BtNo"));
    EXPECT_EQ(ReportCount("RecieveContinueSelect"), 1);
    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
    EXPECT_FALSE(Shown(Continue().ContinueMain));
    EXPECT_EQ(Ui().textScore->GetText(), "0");
}

TEST_F(ScreensInGame, UnansweredContinueDeclinesByItself) {
    BootStage(STRAIGHT_8);
    ASSERT_TRUE(LandOnBlock(1, false));
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 8));
    ClearTrace();
    // The checks at 4.8 s and 5.2 s put the automatic refusal between them, with no button
    // touched.
    Run(4.8f);
    EXPECT_EQ(ReportCount("RecieveContinueSelect"), 0);
    Run(0.4f);
    EXPECT_EQ(ReportCount("RecieveContinueSelect"), 1);
    EXPECT_FALSE(Shown(Continue().ContinueMain));
}

TEST_F(ScreensInGame, FallFromTheStartBlockWithNothingScoredShowsOnlyNo) {
    BootStage(STRAIGHT_8);
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 8));
    EXPECT_EQ(Continue().textStagePassed->GetText(), "0% PASSED");
    // With no score Yes stays hidden, and No is there at once instead of coming in late.
    EXPECT_FALSE(Shown(Continue().BtYes));
    EXPECT_TRUE(Shown(Continue().BtNo));
    EXPECT_EQ(Continue().TextNowScore->GetText(), "0");
    EXPECT_EQ(Continue().TextBestScore->GetText(), "BEST 0");
}

TEST_F(ScreensInGame, ClearOpensTheResultDialogAndPlayMovesOn) {
    BootStage(TWO_BLOCKS);
    ASSERT_TRUE(LandOnBlock(1, true));
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    // The dialog opens about 2 s after the clear: not yet at 1.9 s, but by 2.1 s.
    Run(1.9f);
    EXPECT_FALSE(Shown(&Detail().GetGameObject()));
    Run(0.2f);
    ASSERT_TRUE(Shown(&Detail().GetGameObject()));
    EXPECT_EQ(Detail().TextStageClear->GetText(), "STAGE  1  CLEAR!");
    EXPECT_EQ(Detail().TextPercent->GetText(), "100% PERFECT");
    // 30 coins count up in 3 s; Play shows a quarter of the countdown after the offer.
    Run(3.3f);
    EXPECT_EQ(Detail().TextGetCoin->GetText(), "+30");
    EXPECT_TRUE(Shown(Detail().StarMeter));
    // Counted from the clear this is 5.4 s. The offer came at about 2 + 3 + 0.2 = 5.2 s and Play
    // follows 1.25 s later, at 6.45 s, so the tap fails here and works at 6.7 s.
    EXPECT_FALSE(Tap("BtPlay"));
    Run(1.3f);
    ASSERT_TRUE(Tap("BtPlay"));
    EXPECT_EQ(Manager().HaveCoinNum(), 30);
    EXPECT_EQ(Ui().textCoinCnt->GetText(), "30");
    EXPECT_EQ(Ui().textNowStageNo->GetText(), "2");
    EXPECT_FALSE(Shown(&Detail().GetGameObject()));
}

TEST_F(ScreensInGame, CoinBoostVideoDoublesTheReward) {
    BootStage(TWO_BLOCKS);
    ASSERT_TRUE(LandOnBlock(1, true));
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    Run(2.1f + 3.3f);
    ASSERT_TRUE(Tap("BtBonusTap"));
    EXPECT_FALSE(Tap("BtBonusTap"));
    // The count from 31 to 60 takes another 3 s, so the label is read only when it has ended.
    ASSERT_TRUE(RunUntil([&] { return Shown(Detail().BtPlay) && !Detail().IsCounting(); }, 10));
    EXPECT_EQ(Detail().TextGetCoin->GetText(), "+60");
    ASSERT_TRUE(Tap("BtPlay"));
    EXPECT_EQ(Manager().HaveCoinNum(), 60);
}

// The dialogs' countdowns run every frame: they must not allocate.
TEST_F(ScreensInGame, CountdownFramesDoNotAllocate) {
    if (!Engine::AllocCounter::Installed()) GTEST_SKIP() << "no allocation hook";
    BootStage(TWO_BLOCKS);
    ASSERT_TRUE(LandOnBlock(1, true));
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    // By now the count is over and Play is shown, so the measured frames hold the countdown and no
    // opening step.
    Run(2.1f + 3.3f + 1.3f);  // the offer with its play button
    ASSERT_TRUE(Detail().IsTimeDec());
    Engine::Trace::ClearSink();  // the trace itself allocates
    uint64_t before = Engine::AllocCounter::Allocations();
    Step(20);
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u) << "result dialog";
    // Still counting down after the 20 frames, which shows that the countdown ran through the
    // whole measurement.
    ASSERT_TRUE(Detail().IsTimeDec());
    ASSERT_TRUE(Tap("BtPlay"));

    ASSERT_TRUE(RunUntilState(GameState::Wait, 5));
    ASSERT_TRUE(LandOnBlock(1, false));
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 8));
    // Lets the No button come in first, so that its appearance stays out of the measured frames.
    Run(2.0f);
    ASSERT_TRUE(Continue().IsWait());
    before = Engine::AllocCounter::Allocations();
    Step(20);
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u) << "continue dialog";
    EXPECT_TRUE(Continue().IsWait());
}

}  // namespace
