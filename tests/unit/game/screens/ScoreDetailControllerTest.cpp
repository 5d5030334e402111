/*
 * Tests the result dialog by itself. A small subclass replaces the two hooks through which the
 * dialog reports its close and asks for the last cat bought, so each test drives it with Appear,
 * lets simulated time pass and then compares texts, visibility, positions and recorded answers.
 * Event times come from the shared trace list, which keeps what earlier steps produced, so it is
 * cleared before a second run is counted. A derived fixture adds a manager with a cat table for
 * the next-cat preview.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/ScoreRules.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/ScoreDetailController.h"
#include "tests/support/ScreenTestSupport.h"

using GameScene::ScoreDetailController;

namespace {

using Answer = std::pair<int, bool>;  // coins handed over, video chosen

// Close reports are collected in order instead of being acted on, so a double report shows up as a
// second entry.
class RecordingDetail : public ScoreDetailController {
  public:
    std::vector<Answer> answers;
    int lastCatBought = 11;  // all cats bought: no preview

  protected:
    void reportClearDialogClose(int32_t incentiveCoin, bool isCoinupDone) override {
        answers.push_back({incentiveCoin, isCoinupDone});
    }
    int32_t userBuyCatId() const override { return lastCatBought; }
};

Engine::GameObject& Rect(const char* name, Engine::GameObject& parent) {
    Engine::GameObject& o = Engine::GameObject::Create(name, parent);
    o.AddComponent<Engine::RectTransform>();
    return o;
}

// Builds the dialog's object tree by hand and wires its public fields to it. Both buttons get
// listeners, so Click reaches the dialog's own tap handlers.
class ResultDialog : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Engine::GameObject& root = Engine::GameObject::Create("ScoreDetail");
        dlg = &root.AddComponent<RecordingDetail>();
        dlg->TextStageClear = &Rect("TextStageClear", root).AddComponent<Engine::Text>();
        dlg->TextPercent = &Rect("TextPercent", root).AddComponent<Engine::Text>();
        dlg->TextGetCoin = &Rect("TextGetCoin", root).AddComponent<Engine::Text>();
        // The bonus button and both meter images hang below the meter object, so hiding this one
        // object hides the whole offer. ObjNextCat and BtPlay are its siblings and are switched on
        // their own.
        Engine::GameObject& meter = Rect("StarMeter", root);
        dlg->StarMeter = &meter;
        dlg->ImgBonusBt = &Rect("ImgBonusBt", meter).AddComponent<Engine::Image>();
        Engine::GameObject& bonus = Rect("BtBonusTap", dlg->ImgBonusBt->GetGameObject());
        bonusButton = &bonus.AddComponent<Engine::Button>();
        bonusButton->AddListener([this] { dlg->BtCoinupTap(); });
        dlg->BtBonusTap = &bonus;
        dlg->ImgMetarBack = &Rect("ImgMetarBack", meter).AddComponent<Engine::Image>();
        dlg->ImgMetarMain = &Rect("ImgMetarMain", meter).AddComponent<Engine::Image>();
        dlg->MatPercent = &dlg->ImgMetarMain->GetMaterial();
        dlg->ObjNextCat = &Rect("ObjNextCat", root);
        Engine::GameObject& play = Rect("BtPlay", root);
        playButton = &play.AddComponent<Engine::Button>();
        playButton->AddListener([this] { dlg->BtStartTap(); });
        dlg->BtPlay = &play;
    }
    bool Shown(Engine::GameObject* o) const { return o->ActiveInHierarchy(); }
    float Meter() const { return dlg->MatPercent->GetTextureOffset("_MaskTex").x; }
    Engine::Vector2 Pos(Engine::GameObject* o) const {
        return o->GetComponent<Engine::RectTransform>()->AnchoredPosition();
    }
    static double Now() { return Engine::Time::TimeSinceStart(); }
    // Times of the changes of one text.
    std::vector<double> TextTimes(std::string_view name) const {
        std::vector<double> out;
        for (const auto& t : traces)
            if (t["ev"] == "text" && t["name"] == name) out.push_back(t["t"].get<double>());
        return out;
    }
    // Gives the time of the first matching opening in the trace, or -1 if there was none, so a
    // result below 0 proves that something did not open.
    double OpenTime(std::string_view name) const {
        for (const auto& t : traces)
            if (t["ev"] == "dialog" && t["name"] == name && t["open"] == true)
                return t["t"].get<double>();
        return -1;
    }
    // Both ends are included: CountTexts(15, 28) gives 14 texts, from +15 to +28.
    static std::vector<std::string> CountTexts(int from, int to) {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) out.push_back("+" + std::to_string(n));
        return out;
    }

    RecordingDetail* dlg = nullptr;
    Engine::Button* bonusButton = nullptr;
    Engine::Button* playButton = nullptr;
};

// Changes land on frame boundaries, so a time can be late by up to a frame; half a frame more
// absorbs rounding.
constexpr double SLACK = 1.5 * ScreenTest::FRAME;

// With 14 coins the count ends at 1.4 s, the offer opens at 1.6 s and Play appears at 1.6 + 1.25 =
// 2.85 s. The wait of 3.5 s covers all of it and ends well before the countdown closes the offer
// at 6.6 s.
TEST_F(ResultDialog, CountsTheCoinsUpThenMakesTheOffer) {
    const double t0 = Now();
    dlg->Appear(64, 14, 7, true);
    EXPECT_EQ(dlg->TextStageClear->GetText(), "STAGE  7  CLEAR!");
    EXPECT_EQ(dlg->TextPercent->GetText(), "64% PERFECT");
    EXPECT_FALSE(Shown(dlg->StarMeter));
    EXPECT_FALSE(Shown(dlg->BtPlay));
    EXPECT_FALSE(Shown(dlg->ObjNextCat));

    Seconds(3.5f);
    EXPECT_EQ(TextEvents("TextGetCoin"), CountTexts(0, 14));
    const std::vector<double> ticks = TextTimes("TextGetCoin");
    ASSERT_EQ(ticks.size(), 15u);
    // Each tick is measured from the start, not from the tick before it, so small delays that add
    // up over the count would fail here too.
    for (size_t i = 1; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ticks[i] - t0, 0.1 * static_cast<double>(i), SLACK);
    }
    // The offer 0.2 s after the last tick, the play button a quarter of the countdown later.
    EXPECT_NEAR(OpenTime("StarMeter") - ticks.back(), 0.2, SLACK);
    EXPECT_NEAR(OpenTime("BtPlay") - OpenTime("StarMeter"), 5.0 * 0.25, SLACK);
    EXPECT_TRUE(dlg->BtBonusTap->ActiveSelf());
    EXPECT_EQ(dlg->ImgBonusBt->GetColor(), Engine::Color::White());
    EXPECT_EQ(dlg->ImgMetarBack->GetColor(), Engine::Color::White());
    EXPECT_EQ(dlg->ImgMetarMain->GetColor(), ScoreDetailController::METER_COLOR);
    // No next cat to show: the bonus panel is centred.
    EXPECT_FALSE(Shown(dlg->ObjNextCat));
    EXPECT_EQ(Pos(dlg->StarMeter), (Engine::Vector2{0, -60}));
}

// Zero coins leave a single +0 and skip the offer. Play keeps its usual delay, counted from the
// opening: 0.2 + 1.25 = 1.45 s.
TEST_F(ResultDialog, NoCoinsNoTickNoOfferOnlyPlay) {
    const double t0 = Now();
    dlg->Appear(3, 0, 2, true);
    Seconds(3.0f);
    EXPECT_EQ(TextEvents("TextGetCoin"), std::vector<std::string>{"+0"});
    EXPECT_LT(OpenTime("StarMeter"), 0.0);
    EXPECT_FALSE(Shown(dlg->ObjNextCat));
    EXPECT_TRUE(Shown(dlg->BtPlay));
    EXPECT_NEAR(OpenTime("BtPlay") - t0, 0.2 + 5.0 * 0.25, SLACK);
    EXPECT_FALSE(dlg->IsTimeDec());
    EXPECT_TRUE(dlg->answers.empty());
}

TEST_F(ResultDialog, RewardStepFromFiftyFourToFiftyFivePercent) {
    struct Case {
        int pt, coins;
    };
    const Case cases[] = {{54, 10}, {55, 12}};
    // The same dialog serves both rows, so only the last answer is compared. Twelve coins need 1.2
    // + 0.2 + 1.25 = 2.65 s until Play appears, which fits into the 3 s wait.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pt);
        traces.clear();
        const int reward = GameScene::ScoreRules::IncentiveCoin(c.pt);
        ASSERT_EQ(reward, c.coins);
        dlg->Appear(c.pt, reward, 3, true);
        Seconds(3.0f);
        EXPECT_EQ(TextEvents("TextGetCoin"), CountTexts(0, c.coins));
        EXPECT_EQ(dlg->TextPercent->GetText(), std::to_string(c.pt) + "% PERFECT");
        playButton->Click();
        ASSERT_FALSE(dlg->answers.empty());
        EXPECT_EQ(dlg->answers.back(), (Answer{c.coins, false}));
    }
}

TEST_F(ResultDialog, CountdownClosesTheOfferByItselfWithThePlainAmount) {
    dlg->Appear(64, 14, 7, true);
    Seconds(1.4f + 0.2f + ScreenTest::FRAME);
    ASSERT_TRUE(dlg->IsTimeDec());
    // The mask offset runs from 0.31 to 0.5 over the 5 s countdown, a span of 0.19. Half way, at
    // 2.5 s, it is 0.31 + 0.095 = 0.405. The tolerance is the distance covered in two frames.
    EXPECT_NEAR(Meter(), 0.31f, 0.19f * 2 * ScreenTest::FRAME / 5.0f);
    Seconds(2.5f);
    EXPECT_NEAR(Meter(), 0.405f, 0.19f * 2 * ScreenTest::FRAME / 5.0f);
    EXPECT_TRUE(dlg->answers.empty());
    Seconds(2.6f);
    EXPECT_EQ(dlg->answers, (std::vector<Answer>{{14, false}}));
    EXPECT_FALSE(dlg->IsTimeDec());
    EXPECT_FLOAT_EQ(Meter(), 0.5f);
    // A tap after the countdown ran out is ignored.
    playButton->Click();
    bonusButton->Click();
    Seconds(6.0f);
    EXPECT_EQ(dlg->answers.size(), 1u);
}

TEST_F(ResultDialog, CoinBoostWatchedDoublesTheCoins) {
    dlg->Appear(64, 14, 7, true);
    Seconds(1.7f);
    ASSERT_TRUE(Shown(dlg->StarMeter));
    EXPECT_TRUE(bonusButton->Click());
    EXPECT_TRUE(bonusButton->Click());  // a double tap
    // The first tap reports 28, twice the 14 coins, and stops the countdown. The second still
    // reaches the button but adds no answer.
    EXPECT_EQ(dlg->answers, (std::vector<Answer>{{28, true}}));
    EXPECT_FALSE(dlg->IsTimeDec());

    traces.clear();
    dlg->ReturnAd();
    EXPECT_FALSE(Shown(dlg->StarMeter));
    EXPECT_FALSE(Shown(dlg->BtPlay));
    EXPECT_EQ(Pos(dlg->ObjNextCat), (Engine::Vector2{0, -100}));
    // The second count has 14 ticks and needs 1.4 s. A reveal left over from the offer would have
    // come 2.85 - 1.7 = 1.15 s after the tap, so Play must still be hidden at 1.3 s.
    Seconds(1.3f);
    EXPECT_FALSE(Shown(dlg->BtPlay));  // the count is still running
    Seconds(0.5f);
    EXPECT_EQ(TextEvents("TextGetCoin"), CountTexts(15, 28));
    EXPECT_TRUE(Shown(dlg->BtPlay));
    // The earlier pending reveal of Play was dropped; Play hands over the doubled coins.
    EXPECT_TRUE(playButton->Click());
    EXPECT_EQ(dlg->answers, (std::vector<Answer>{{28, true}, {28, false}}));
}

TEST_F(ResultDialog, CoinBoostNotWatchedKeepsTheCoins) {
    dlg->Appear(64, 14, 7, true);
    Seconds(1.7f);
    ASSERT_TRUE(bonusButton->Click());
    // The tap has already reported 28 with the video flag, so giving up shows only in the second
    // answer, which carries the plain 14. Play appears at once, with no time passing.
    dlg->ReturnAd_Retire();
    EXPECT_FALSE(Shown(dlg->StarMeter));
    EXPECT_TRUE(Shown(dlg->BtPlay));
    EXPECT_EQ(Pos(dlg->ObjNextCat), (Engine::Vector2{0, -100}));
    EXPECT_FALSE(dlg->IsWatchAd());
    EXPECT_TRUE(playButton->Click());
    EXPECT_EQ(dlg->answers, (std::vector<Answer>{{28, true}, {14, false}}));
}

TEST_F(ResultDialog, OfflineOfferIsDimmedAndWaitsForPlay) {
    dlg->Appear(80, 22, 9, false);
    Seconds(2.6f);
    ASSERT_TRUE(Shown(dlg->StarMeter));
    EXPECT_FALSE(dlg->BtBonusTap->ActiveSelf());
    EXPECT_FALSE(bonusButton->Click());
    EXPECT_EQ(dlg->ImgBonusBt->GetColor(), (Engine::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(dlg->ImgMetarBack->GetColor(), (Engine::Color{1, 1, 1, 0.5f}));
    Engine::Color dim = ScoreDetailController::METER_COLOR;
    dim.a = 0.5f;
    EXPECT_EQ(dlg->ImgMetarMain->GetColor(), dim);
    EXPECT_FALSE(dlg->IsTimeDec());
    // Twice the length of a countdown: the meter staying at its start value of 0.31 and the empty
    // answer list show that none was started.
    Seconds(10.0f);
    EXPECT_TRUE(dlg->answers.empty());
    EXPECT_FLOAT_EQ(Meter(), 0.31f);
    ASSERT_TRUE(Shown(dlg->BtPlay));
    playButton->Click();
    EXPECT_EQ(dlg->answers, (std::vector<Answer>{{22, false}}));
}

TEST_F(ResultDialog, ReopeningStartsAfresh) {
    dlg->Appear(64, 14, 7, true);
    // The first count stands at +5 here. If it went on beside the new one, the label would be past
    // +4 at the later check, while the new count is finished after 0.4 s.
    Seconds(0.55f);  // in the middle of the count
    dlg->Appear(20, 4, 8, true);
    EXPECT_EQ(dlg->TextGetCoin->GetText(), "+0");
    Seconds(1.0f);
    EXPECT_EQ(dlg->TextGetCoin->GetText(), "+4");
    EXPECT_EQ(dlg->TextStageClear->GetText(), "STAGE  8  CLEAR!");
}

TEST_F(ResultDialog, HidingTheDialogStopsTheCount) {
    dlg->Appear(64, 14, 7, true);
    Seconds(0.35f);
    dlg->GetGameObject().SetActive(false);
    const std::string shown = dlg->TextGetCoin->GetText();
    Seconds(3.0f);
    EXPECT_EQ(dlg->TextGetCoin->GetText(), shown);
    // The object's own flag is read here, since below an inactive root Shown would be false in
    // either case.
    EXPECT_FALSE(dlg->StarMeter->ActiveSelf());
    // A late video answer for the closed dialog changes nothing.
    dlg->ReturnAd();
    EXPECT_FALSE(dlg->IsCounting());
}

// The preview needs the collection's cat table; the manager stays switched off so that
// only its references are used.
class ResultDialogWithCats : public ResultDialog {
  protected:
    // The base fixture comes first because dlg and ObjNextCat are needed below. The manager object
    // is switched off before its component is added, so the component starts out inactive.
    void SetUp() override {
        ResultDialog::SetUp();
        Engine::GameObject& managerObj = Engine::GameObject::Create("GameSceneManager");
        managerObj.SetActive(false);
        manager = &managerObj.AddComponent<GameScene::GameSceneManager>();
        Engine::GameObject& catsObj = Engine::GameObject::Create("CatSelectController");
        cats = &catsObj.AddComponent<GameScene::CatSelectController>();
        // Cell i and picture i belong together, so both lists grow in step, and Init runs once
        // they hold CAT_NUM entries each.
        for (int i = 0; i < GameScene::CatSelectController::CAT_NUM; ++i) {
            Engine::GameObject& cell = Engine::GameObject::Create("CatParts", catsObj);
            cats->CatParts.push_back(&cell.AddComponent<GameScene::CatPartsController>());
            cats->ImgCatList.push_back("Neko/Picture/MyCat_" + std::to_string(i));
        }
        cats->Init();
        manager->CatSelectController = cats;
        dlg->manager = manager;

        Engine::GameObject& cellObj = Rect("nextCatController", *dlg->ObjNextCat);
        preview = &cellObj.AddComponent<GameScene::CatPartsController>();
        preview->TextNameAndPrice = &Rect("TextNameAndPrice", cellObj).AddComponent<Engine::Text>();
        preview->ImgBack = &Rect("ImgBack", cellObj).AddComponent<Engine::Image>();
        preview->ImgHead = &Rect("ImgHead", cellObj).AddComponent<Engine::Image>();
        preview->ImgCat = &Rect("ImgCat", cellObj).AddComponent<Engine::Image>();
        dlg->nextCatController = preview;
    }

    GameScene::GameSceneManager* manager = nullptr;
    GameScene::CatSelectController* cats = nullptr;
    GameScene::CatPartsController* preview = nullptr;
};

TEST_F(ResultDialogWithCats, OfferShowsTheNextCatToBuyBesideTheBonus) {
    // With cat 2 bought last the preview shows cat 3, hence the picture MyCat_3. The two panels
    // then stand side by side: the bonus moves from x 0 to -100 and the cat goes to 150.
    dlg->lastCatBought = 2;
    dlg->Appear(64, 14, 7, true);
    Seconds(1.7f);
    ASSERT_TRUE(Shown(dlg->StarMeter));
    EXPECT_TRUE(Shown(dlg->ObjNextCat));
    EXPECT_EQ(preview->NowState(), GameScene::CatPartsController::DisplayType::Next);
    EXPECT_EQ(preview->TextNameAndPrice->GetText(), "★200");
    EXPECT_EQ(preview->ImgHead->GetColor(), (Engine::Color{0, 128.0f / 255.0f, 0, 1}));
    EXPECT_EQ(preview->ImgCat->Sprite(), "Neko/Picture/MyCat_3");
    EXPECT_EQ(Pos(dlg->StarMeter), (Engine::Vector2{-100, -60}));
    EXPECT_EQ(Pos(dlg->ObjNextCat), (Engine::Vector2{150, -100}));
}

TEST_F(ResultDialogWithCats, AllCatsBoughtCentresTheBonus) {
    // The cat table is present here, so it is the id of the last cat that hides the preview and
    // leaves the bonus at x 0.
    dlg->lastCatBought = 11;
    dlg->Appear(64, 14, 7, true);
    Seconds(1.7f);
    ASSERT_TRUE(Shown(dlg->StarMeter));
    EXPECT_FALSE(Shown(dlg->ObjNextCat));
    EXPECT_EQ(Pos(dlg->StarMeter), (Engine::Vector2{0, -60}));
}

TEST_F(ResultDialogWithCats, NoCoinsShowNoNextCat) {
    // There are cats left to buy, yet the preview comes with the offer, and zero coins bring none.
    dlg->lastCatBought = 0;
    dlg->Appear(0, 0, 7, true);
    Seconds(2.0f);
    EXPECT_FALSE(Shown(dlg->ObjNextCat));
    EXPECT_TRUE(Shown(dlg->BtPlay));
}

}  // namespace
