/*
 * Tests the heads-up display: scores, progress bar, score popups, flying coins, black screen,
 * tutorial hint, result dialog and footer buttons. The Hud fixture builds a canvas and an
 * orthographic camera, wires the references by hand and runs one frame so that the popup and coin
 * pools get filled. Two subclasses replace the answers that would come from the game with plain
 * values that a test can set. Tests then call the display, step time with Seconds and read the
 * objects back. A second fixture adds a manager with three footer controllers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/host/Host.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/CoinTemplate.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/GetScoreController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/UiController.h"
#include "tests/support/ScreenTestSupport.h"

using GameScene::DisplayBlackType;
using GameScene::FooterBt;
using GameScene::UiController;

namespace {

// The error logged when no free popup is left. It has to match the logged text, because the pool
// test counts log entries by it.
constexpr const char* NO_POPUP = "使えるCntupScoreObjがNullです";

// The HUD with the manager's side replaced by plain values.
class RecordingUi : public UiController {
  public:
    bool bonus = false;
    int chain = 0;  // points in bonus mode follow the chain as the manager's rule does
    int stageNo = 1;
    int best = 0;

  protected:
    // With d the chain less decPt, 0 gives 5 points, 1 gives 10, 2 gives 20, and from 3 on it is
    // 40 * d - 80. A chain of 5 gives 120 for decPt 0 and 80 for decPt 1. The chain should not be
    // smaller than decPt, or the last branch yields negative points.
    int32_t calcAddScorePt(int32_t decPt) const override {
        if (!bonus) return 1;
        const int d = chain - decPt;
        return d == 0 ? 5 : d == 1 ? 10 : d == 2 ? 20 : 40 * d - 80;
    }
    bool isBonusMode() const override { return bonus; }
    int32_t nowStageNo() const override { return stageNo; }
    int32_t loadBestScore() const override { return best; }
};

// A result dialog whose close report and cat lookup are answered here, so neither call runs the
// base class version.
class QuietDetail : public GameScene::ScoreDetailController {
  public:
    int answers = 0;

  protected:
    void reportClearDialogClose(int32_t, bool) override { ++answers; }
    int32_t userBuyCatId() const override { return 11; }
};

// Creates a child with a RectTransform at an anchored position, the parent's anchor point by
// default. Returning the object lets the fixture chain AddComponent and take the new component's
// address.
Engine::GameObject& Rect(const char* name, Engine::GameObject& parent, Engine::Vector2 pos = {}) {
    Engine::GameObject& o = Engine::GameObject::Create(name, parent);
    o.AddComponent<Engine::RectTransform>().SetAnchoredPosition(pos);
    return o;
}

// The builder captures nothing and wires the controller to the text and animator of the root it
// has just made, so popups built from it do not share parts.
Engine::Prefab PopupPrefab() {
    return {"CntupScore", [](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& root = Engine::GameObject::Create("CntupScore", parent);
                root.AddComponent<Engine::RectTransform>();
                auto& ctr = root.AddComponent<GameScene::GetScoreController>();
                Engine::GameObject& text = Engine::GameObject::Create("TextGetScore", root);
                ctr.TextGetScore = &text.AddComponent<Engine::Text>();
                ctr.ani = &root.AddComponent<Engine::Animator>();
                ctr.ani->AddState("GetScore_Appear", 2.0f, true);
                return root;
            }};
}

// Holds a complete display with its references set before the first frame. Objects that tests
// switch on and off start out inactive, so the first recorded event of such an object is its
// appearance.
class Hud : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The proportions matter to the expected numbers: 720 / 1280 is 0.5625, and 0.5625 times
        // the camera's 5 units gives the half width of 2.8125.
        Engine::Screen::SetSize(720, 1280);
        // Pins the network state, since the result dialog behaves differently offline and the
        // outcome must not depend on the machine running the test.
        Engine::Host::ForceOnline(true);

        Engine::GameObject& camObj = Engine::GameObject::Create("MainCamera");
        cam = &camObj.AddComponent<Engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;  // half the screen is 5 units high, 2.8125 wide

        scene->BeginBuild();
        canvas = &Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvasRect = &canvas->AddComponent<Engine::RectTransform>();
        Engine::GameObject& hud = Rect("HUD", *canvas);
        hud.GetComponent<Engine::RectTransform>()->StretchFull();
        ui = &hud.AddComponent<RecordingUi>();
        ui->MainCamera = cam;
        ui->RectTransformCanvas = canvasRect;
        ui->textScore = &Rect("textScore", hud).AddComponent<Engine::Text>();
        ui->imgBestScore = &Rect("imgBestScore", hud);
        ui->textBestScore = &Rect("textBestScore", hud).AddComponent<Engine::Text>();
        ui->textCoinCnt = &Rect("textCoinCnt", hud).AddComponent<Engine::Text>();
        ui->ImgProgressDotR = &Rect("ImgProgressDotR", hud).AddComponent<Engine::Image>();
        ui->MatStageProgress =
            &Rect("ImgStageProgress", hud).AddComponent<Engine::Image>().GetMaterial();
        Engine::GameObject& popups = Rect("CntupScoreParent", hud);
        // Stretched over the whole canvas, so the popups' anchored positions can be compared
        // directly with canvas coordinates.
        popups.GetComponent<Engine::RectTransform>()->StretchFull();
        ui->CntupScoreParent = popups.GetComponent<Engine::RectTransform>();
        ui->CntupScore = PopupPrefab();
        // The coins fly to this object's origin. Its offset of {300, 800} is why a coin starting
        // in the middle of the canvas begins at {-300, -800}.
        ui->starParent = Rect("starParent", hud, {300, 800}).GetComponent<Engine::RectTransform>();
        ui->coin3dObj = GameScene::SceneContent::MakeCoinPrefab();

        Engine::GameObject& black = Rect("DisplayBlack", hud);
        black.AddComponent<Engine::Image>();
        auto& blackAni = black.AddComponent<Engine::Animator>();
        // The names have to match the states the display plays, because the tests compare them
        // with CurrentState.
        for (const char* s : {"BlackFadeIn", "BlackFadeOut", "BlackStay"})
            blackAni.AddState(s, 0.5f, false);
        black.SetActive(false);
        ui->DisplayBlack = &black;
        Engine::GameObject& loading = Rect("AniNowLoading", hud);
        ui->AniNowLoading = &loading.AddComponent<Engine::Animator>();
        ui->AniNowLoading->AddState("NowLoading", 1.0f, true);
        loading.SetActive(false);

        Engine::GameObject& tutorial = Rect("RectTutorialPlay", hud);
        ui->RectTutorialPlay = &tutorial;
        Engine::GameObject& finger = Rect("AniTutorialPlay", tutorial);
        ui->AniTutorialPlay = &finger.AddComponent<Engine::Animator>();
        ui->AniTutorialPlay->AddState("Idle", 1.0f, true);
        ui->AniTutorialPlay->AddState("TutorialFinger", 1.2f, true);
        // Finger and panel are both off, so showing the hint has to switch on the two of them.
        finger.SetActive(false);
        tutorial.SetActive(false);

        Engine::GameObject& detail = Rect("ScoreDetail", *canvas);
        auto& d = detail.AddComponent<QuietDetail>();
        d.TextStageClear = &Rect("TextStageClear", detail).AddComponent<Engine::Text>();
        d.TextGetCoin = &Rect("TextGetCoin", detail).AddComponent<Engine::Text>();
        d.StarMeter = &Rect("StarMeter", detail);
        d.BtBonusTap = &Rect("BtBonusTap", *d.StarMeter);
        d.BtPlay = &Rect("BtPlay", detail);
        d.ObjNextCat = &Rect("ObjNextCat", detail);
        detail.SetActive(false);
        ui->scoreDetailCtr = &d;
        detail_ = &d;
        scene->EndBuild();
        // The pools are filled in this frame, so the prefabs and parents above have to be assigned
        // before it.
        Frames(1);
    }
    void TearDown() override {
        // The forced network state belongs to the host, not to this scene, and would otherwise
        // carry over into the next test.
        Engine::Host::ClearForcedNetwork();
        SceneFixture::TearDown();
    }

    // The base position given here is the rest position over which score popups are placed.
    GameScene::BlockController& Block(Engine::Vector3 basePos) {
        Engine::GameObject& o = Engine::GameObject::Create("block");
        auto& b = o.AddComponent<GameScene::BlockController>();
        b.BlockSetPos(basePos);
        return b;
    }
    // Looks at the popup's own active flag and ignores its parents, which is the flag that tells a
    // popup in use from a free one in these tests.
    int ActivePopups() const {
        return static_cast<int>(std::count_if(ui->CntupScores.begin(), ui->CntupScores.end(),
                                              [](auto* o) { return o->ActiveSelf(); }));
    }
    int ActiveStars() const {
        return static_cast<int>(std::count_if(ui->createStar.begin(), ui->createStar.end(),
                                              [](auto* o) { return o->ActiveSelf(); }));
    }
    static std::string PopupText(Engine::GameObject* popup) {
        return popup->GetComponent<GameScene::GetScoreController>()->TextGetScore->GetText();
    }
    static Engine::Vector2 Anchored(Engine::GameObject* o) {
        return o->GetComponent<Engine::RectTransform>()->AnchoredPosition();
    }

    Engine::Camera* cam = nullptr;
    Engine::GameObject* canvas = nullptr;
    Engine::RectTransform* canvasRect = nullptr;
    RecordingUi* ui = nullptr;
    QuietDetail* detail_ = nullptr;
};

// A twentieth of a canvas unit leaves room for rounding in the projection from world to canvas.
void ExpectNear(Engine::Vector2 a, Engine::Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 0.05f);
    EXPECT_NEAR(a.y, b.y, 0.05f);
}

TEST_F(Hud, PoolsAreFilledAtStart) {
    // The tests for exhausted pools build on these two sizes of ten, so a change here means
    // changing their numbers too.
    ASSERT_EQ(ui->CntupScores.size(), 10u);
    for (auto* p : ui->CntupScores) {
        EXPECT_FALSE(p->ActiveSelf());
        EXPECT_EQ(p->GetTransform().Parent(), &ui->CntupScoreParent->GetTransform());
    }
    ASSERT_EQ(ui->createStar.size(), 10u);
    for (auto* s : ui->createStar) {
        EXPECT_EQ(s->Name(), "GetStar_UI");
        EXPECT_FALSE(s->ActiveSelf());
        EXPECT_EQ(s->GetTransform().Parent(), &ui->starParent->GetTransform());
        EXPECT_EQ(s->GetTransform().LocalScale(), (Engine::Vector3{76, 76, 76}));
        EXPECT_NE(s->GetComponent<Engine::RectTransform>(), nullptr);
        // The model moves to the UI layer; the flying coin never picks itself up.
        for (auto* child : s->GetTransform().Children())
            EXPECT_EQ(child->GetGameObject().Layer(), Engine::Layers::UI);
        ASSERT_NE(s->GetComponent<GameScene::CoinController>(), nullptr);
        EXPECT_TRUE(s->GetComponent<GameScene::CoinController>()->isUI);
    }
}

TEST_F(Hud, BestScoreBadgeOnlyAboveTheStoredBest) {
    ui->best = 120;
    struct Case {
        const char* text;
        bool badge;
    };
    // An equal score is not a new best: 120 against a stored 120 shows no badge, 121 does.
    const Case cases[] = {{"0", false}, {"119", false}, {"120", false}, {"121", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui->ScoreRenew(c.text);
        EXPECT_EQ(ui->textScore->GetText(), c.text);
        EXPECT_EQ(ui->imgBestScore->ActiveSelf(), c.badge);
    }
    // The last score shown was 121, yet the text becomes 120, because this call reads the stored
    // best and not the running score.
    ui->BestScoreRecordRenew();
    EXPECT_EQ(ui->textBestScore->GetText(), "120");
}

TEST_F(Hud, ProgressBarOffsetAndGoalDot) {
    const Engine::Color goal{1.0f, 117.0f / 255.0f, 131.0f / 255.0f, 1};
    struct Case {
        int nowBlock, maxBlock;
        float offset;
        Engine::Color dot;
    };
    // The offset falls evenly from 0.74 at the first block to 0.52 at the last: 0.74 - 0.22 *
    // nowBlock / (maxBlock - 1). Block 4 of 11 gives 0.74 - 0.088 = 0.652. The order of the cases
    // matters, because the dot keeps the colour set by an earlier one.
    const Case cases[] = {
        {0, 11, 0.74f, Engine::Color::White()},
        {5, 11, 0.63f, Engine::Color::White()},  // unchanged in between
        {10, 11, 0.52f, goal},
        {4, 11, 0.652f, goal},  // still the goal colour: only the ends set it
        {0, 2, 0.74f, Engine::Color::White()},
        {1, 2, 0.52f, goal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nowBlock);
        ui->StageProgressBarRenew(c.nowBlock, c.maxBlock);
        EXPECT_NEAR(ui->MatStageProgress->GetTextureOffset("_MaskTex").x, c.offset, 1e-5f);
        EXPECT_EQ(ui->ImgProgressDotR->GetColor(), c.dot);
    }
}

TEST_F(Hud, WorldToCanvasThroughTheCamera) {
    // Positions relative to this rect have its place taken off and are then divided by its scale.
    // Canvas {540, 0} becomes (540 - 100) / 2 = 220 and (0 - 50) / 2 = -25.
    Engine::GameObject& off = Rect("offset", *canvas, {100, 50});
    off.GetTransform().SetLocalScale({2, 2, 1});
    const auto* offRect = off.GetComponent<Engine::RectTransform>();
    struct Case {
        Engine::Vector3 world;
        Engine::Vector2 onCanvas, onOffset;
    };
    // The right screen edge at 2.8125 maps to 540 and the bottom edge at -5 to -960, so one world
    // unit is 192 canvas units. Depth has no effect with an orthographic camera.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0}, {-50, -25}},
        {{2.8125f, 0, 10}, {540, 0}, {220, -25}},
        {{0, -5, 4}, {0, -960}, {-50, -505}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x);
        ExpectNear(ui->ResW2UiPos(c.world), c.onCanvas);
        ExpectNear(ui->ResW2UiPos(c.world, offRect), c.onOffset);
    }
}

TEST_F(Hud, PopupsOutsideBonusModeShowPlusOne) {
    auto& a = Block({0, 0, 10});
    auto& b = Block({2.8125f, 0, 10});
    // The result has one entry for each popup shown, in the order of the blocks passed in.
    const std::vector<int32_t> pts = ui->GetScorePtAppear({&a, &b});
    EXPECT_EQ(pts, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(ActivePopups(), 2);
    EXPECT_EQ(PopupText(ui->CntupScores[0]), "+1");
    EXPECT_EQ(PopupText(ui->CntupScores[1]), "+1");
    // Over each block's rest position, 80 canvas units up.
    ExpectNear(Anchored(ui->CntupScores[0]), {0, 80});
    ExpectNear(Anchored(ui->CntupScores[1]), {540, 80});
    // Each hides itself two seconds later.
    Seconds(1.9f);
    EXPECT_EQ(ActivePopups(), 2);
    Seconds(0.15f);
    EXPECT_EQ(ActivePopups(), 0);
}

TEST_F(Hud, PopupsInBonusModeShareOneCheerWord) {
    ui->bonus = true;
    ui->chain = 5;  // a perfect two blocks ahead after a chain of three
    auto& a = Block({0, 0, 10});
    auto& b = Block({1, 0, 10});
    std::set<std::string> words;
    // The cheer word is picked at random. Forty rounds make it very unlikely that one of the four
    // is missed: about 1 in 100000 for a given word if they are drawn evenly.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::vector<int32_t> pts = ui->GetScorePtAppear({&a, &b});
        // The last block in the list gets decPt 0 and so 40 * 5 - 80 = 120 points; the one before
        // it gets decPt 1 and 80.
        ASSERT_EQ(pts, (std::vector<int32_t>{80, 120}));
        const std::string first = PopupText(ui->CntupScores[0]);
        const std::string second = PopupText(ui->CntupScores[1]);
        // The word stands before the line break. Taking it from the first popup and expecting it
        // in the second proves that both share one draw.
        const std::string word = first.substr(0, first.find('\n'));
        EXPECT_EQ(first, word + "\n+80");
        EXPECT_EQ(second, word + "\n+120");
        words.insert(word);
        // No time passes in this loop, so the popups would not hide by themselves. Two a round
        // would use up the pool of ten after five rounds, and the next round could not start from
        // the first popup again.
        ui->CntupScoreAllHidden();
    }
    EXPECT_EQ(words, (std::set<std::string>{"Wow", "Sweet", "Cool", "Great"}));
}

TEST_F(Hud, ExhaustedPopupPoolDropsTheRemainingBlocks) {
    std::vector<GameScene::BlockController*> blocks;
    for (int i = 0; i < 12; ++i) blocks.push_back(&Block({0, 0, 10.0f + static_cast<float>(i)}));
    std::vector<int32_t> pts = ui->GetScorePtAppear(blocks);
    // The returned points stop where the popups stop, so a caller adding them up gets nothing for
    // the two blocks left over.
    EXPECT_EQ(pts.size(), 10u);
    EXPECT_EQ(ActivePopups(), 10);
    // One error for the whole call, not one for each of the two dropped blocks.
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, NO_POPUP), 1);

    // Popups still up from one crossing take places from the next.
    Seconds(2.1f);
    pts = ui->GetScorePtAppear({blocks[0], blocks[1], blocks[2]});
    EXPECT_EQ(pts.size(), 3u);
    pts = ui->GetScorePtAppear(blocks);
    // Three popups are still up from the call just before, which leaves seven of the ten for these
    // twelve blocks and logs a second error.
    EXPECT_EQ(pts.size(), 7u);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, NO_POPUP), 2);
}

TEST_F(Hud, FlyingCoinLandsOnTheCounterAndThenShowsTheCount) {
    ui->CoinRenew(6);
    // The new count is handed over with the coin but has to wait until it lands; the counter goes
    // on showing 6 during the flight.
    ui->CoinGetAnimation({0, 0, 10}, 7);
    ASSERT_EQ(ActiveStars(), 1);
    Engine::GameObject* star = ui->createStar[0];
    // The world point is the middle of the canvas, and less the parent's {300, 800} that is {-300,
    // -800}.
    ExpectNear(Anchored(star), {-300, -800});
    // The block's depth of 10 must not carry over, or the coin would leave the plane of the
    // display.
    EXPECT_EQ(star->GetTransform().LocalPosition().z, 0.0f);
    auto* ani = star->GetComponent<Engine::Animator>();
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->CurrentState(), "StarWaitingAnim");
    Seconds(0.1f);
    EXPECT_EQ(ani->CurrentState(), "StarRotationAnim");
    Seconds(0.4f);  // in the air: above the straight way home
    // The clock is at 0.5 seconds, taken here as 0.45 into a flight of 0.8. A straight path would
    // be at -800 * (1 - 0.5625) = -350, so the coin must be above -300, which proves the arc.
    EXPECT_GT(Anchored(star).y, -800.0f * (1 - 0.45f / 0.8f) + 50);
    EXPECT_EQ(ui->textCoinCnt->GetText(), "6");
    Seconds(0.45f);
    EXPECT_FALSE(star->ActiveSelf());
    ExpectNear(Anchored(star), {0, 0});
    EXPECT_EQ(ui->textCoinCnt->GetText(), "7");
}

TEST_F(Hud, NoFreeFlyingCoinShowsNothingAndKeepsTheCount) {
    // The pool holds ten coins, so the eleventh call finds none free. Its count of 11 is dropped
    // with it, and the text ends at 10 once the others have landed.
    for (int n = 1; n <= 11; ++n) ui->CoinGetAnimation({0, 0, 10}, n);
    EXPECT_EQ(ActiveStars(), 10);
    Seconds(1.0f);
    EXPECT_EQ(ActiveStars(), 0);
    EXPECT_EQ(ui->textCoinCnt->GetText(), "10");
}

TEST_F(Hud, BlackScreenAndLoadingAnimation) {
    struct Case {
        DisplayBlackType type;
        const char* state;
        bool loading;
    };
    const Case cases[] = {{DisplayBlackType::BlackFadeIn, "BlackFadeIn", false},
                          {DisplayBlackType::BlackStay, "BlackStay", false},
                          {DisplayBlackType::BlackFadeOut, "BlackFadeOut", true}};
    auto* blackAni = ui->DisplayBlack->GetComponent<Engine::Animator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ui->DisplayBlackFadein(true, c.type);
        EXPECT_TRUE(ui->DisplayBlack->ActiveSelf());
        EXPECT_EQ(blackAni->CurrentState(), c.state);
        // The loading animation comes late: still off at 0.15 seconds and on by 0.25, and then for
        // BlackFadeOut alone.
        Seconds(0.15f);
        EXPECT_FALSE(ui->AniNowLoading->GetGameObject().ActiveSelf());
        Seconds(0.1f);
        EXPECT_EQ(ui->AniNowLoading->GetGameObject().ActiveSelf(), c.loading);
        if (c.loading) {
            EXPECT_EQ(ui->AniNowLoading->CurrentState(), "NowLoading");
        }
        // Off removes both at once.
        ui->DisplayBlackFadein(false, c.type);
        EXPECT_FALSE(ui->DisplayBlack->ActiveSelf());
        EXPECT_FALSE(ui->AniNowLoading->GetGameObject().ActiveSelf());
    }
    // One switch on and one off for each of the three cases, so neither call toggles the screen
    // twice.
    EXPECT_EQ(DialogEvents("DisplayBlack"),
              (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Hud, FadeInRightAfterFadeOutNeverShowsTheLoadingAnimation) {
    ui->DisplayBlackFadein(true, DisplayBlackType::BlackFadeOut);
    Seconds(0.1f);
    // This call falls within the delay of the loading animation and has to cancel the pending
    // start, not just hide the result.
    ui->DisplayBlackFadein(true, DisplayBlackType::BlackFadeIn);
    Seconds(1.0f);
    EXPECT_FALSE(ui->AniNowLoading->GetGameObject().ActiveSelf());
    // An empty event list is stronger than the check above it: the animation was not even switched
    // on for a moment.
    EXPECT_TRUE(DialogEvents("AniNowLoading").empty());
}

TEST_F(Hud, TutorialHint) {
    ui->PlayTutorialDispCtr(true);
    EXPECT_TRUE(ui->RectTutorialPlay->ActiveSelf());
    // Being active in the hierarchy takes both the finger and its panel, so this would fail if one
    // of them stayed off.
    EXPECT_TRUE(ui->AniTutorialPlay->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(ui->AniTutorialPlay->CurrentState(), "TutorialFinger");
    ui->PlayTutorialDispCtr(false);
    EXPECT_FALSE(ui->RectTutorialPlay->ActiveSelf());
    // Without its panel the hint is skipped.
    ui->RectTutorialPlay = nullptr;
    // There is nothing to compare afterwards; the test passes if the call returns without touching
    // the absent panel.
    ui->PlayTutorialDispCtr(true);
}

TEST_F(Hud, LayerChangeReachesChildrenAndGrandchildrenOnly) {
    Engine::GameObject& root = Engine::GameObject::Create("root");
    Engine::GameObject& child = Engine::GameObject::Create("child", root);
    Engine::GameObject& grand = Engine::GameObject::Create("grand", child);
    Engine::GameObject& great = Engine::GameObject::Create("great", grand);
    // The change goes exactly two levels down. The root keeps its layer, and so does anything
    // deeper than a grandchild.
    UiController::LayerChange(root, "UI");
    EXPECT_EQ(root.Layer(), Engine::Layers::Default);
    EXPECT_EQ(child.Layer(), Engine::Layers::UI);
    EXPECT_EQ(grand.Layer(), Engine::Layers::UI);
    EXPECT_EQ(great.Layer(), Engine::Layers::Default);
    // An unknown layer name leaves the child on the layer it had and does not reset it.
    UiController::LayerChange(root, "NoSuchLayer");
    EXPECT_EQ(child.Layer(), Engine::Layers::UI);
}

// This fixture assigns no manager, so what is checked is the remembered button alone. Bringing the
// footer back and hiding it both clear it.
TEST_F(Hud, FooterRemembersTheOpenDialog) {
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
    ui->FooterTrgActive(FooterBt::Setting);
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::Setting);
    ui->FooterAllApper();
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
    ui->FooterTrgActive(FooterBt::Tutorial);
    ui->FooterAllHidden();
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
}

TEST_F(Hud, ResultDialogOpensWithTheStageNumberAndNetwork) {
    // The number reaches the dialog's title through the overridden nowStageNo, not as an argument
    // of the call.
    ui->stageNo = 12;
    ui->DispDetailResult(true, 40, 3);
    EXPECT_TRUE(detail_->GetGameObject().ActiveSelf());
    EXPECT_EQ(detail_->TextStageClear->GetText(), "STAGE  12  CLEAR!");
    Seconds(0.6f);
    EXPECT_TRUE(detail_->IsTimeDec());  // online: the countdown runs
    ui->DispDetailResult(false, 0, 0);
    EXPECT_FALSE(detail_->GetGameObject().ActiveSelf());

    // The network state is changed while the dialog is closed, so the next opening has to ask for
    // it again. Offline there is no countdown and no bonus button.
    Engine::Host::ForceOnline(false);
    ui->DispDetailResult(true, 40, 3);
    Seconds(0.6f);
    EXPECT_FALSE(detail_->IsTimeDec());
    EXPECT_FALSE(detail_->BtBonusTap->ActiveSelf());
    EXPECT_EQ(DialogEvents("ScoreDetail"), (std::vector<bool>{true, false, true}));
}

TEST_F(Hud, CoinBoostAnswerReachesTheResultDialog) {
    ui->DispDetailResult(true, 60, 14);
    Seconds(1.7f);
    detail_->BtCoinupTap();
    // The tap comes first and this call brings its answer. On success the display counts up from
    // the 14 coins to twice as many, +28.
    ui->StarBonusAfterWork(true);
    EXPECT_TRUE(detail_->IsCounting());
    Seconds(1.8f);
    EXPECT_EQ(detail_->TextGetCoin->GetText(), "+28");

    ui->DispDetailResult(true, 60, 14);
    Seconds(1.7f);
    detail_->BtCoinupTap();
    // A refused boost must not leave the dialog stuck: no counting starts, the play button is
    // there and the tap is forgotten.
    ui->StarBonusAfterWork(false);
    EXPECT_FALSE(detail_->IsCounting());
    EXPECT_TRUE(detail_->BtPlay->ActiveSelf());
    EXPECT_FALSE(detail_->IsCoinUpTapped());
}

// The footer family: the HUD puts the other two buttons away when one dialog opens.
class HudFooter : public Hud {
  protected:
    void SetUp() override {
        Hud::SetUp();
        Engine::GameObject& managerObj = Engine::GameObject::Create("GameSceneManager");
        managerObj.SetActive(false);  // only its references are used
        manager = &managerObj.AddComponent<GameScene::GameSceneManager>();
        // The base set-up has already run its frame by now, so the display gets its manager only
        // after its own start.
        ui->manager = manager;

        Engine::GameObject& footer = Rect("Footer", *canvas);
        // The three controllers sit on objects outside the footer, so hiding a button does not
        // switch off the controller that animates it.
        cat = &Engine::GameObject::Create("CatSelectController")
                   .AddComponent<GameScene::CatSelectController>();
        cat->BtDialogOpen = &Rect("BtDialogOpen", footer);
        setting = &Engine::GameObject::Create("SettingsController")
                       .AddComponent<GameScene::SettingsController>();
        setting->rectBtSetting =
            Rect("rectBtSetting", footer).GetComponent<Engine::RectTransform>();
        tutorial = &Engine::GameObject::Create("TutorialController")
                        .AddComponent<GameScene::TutorialController>();
        tutorial->RectBtHelp = Rect("RectBtHelp", footer).GetComponent<Engine::RectTransform>();
        tutorial->RectTextTutorial = &Rect("RectTextTutorial", footer);
        manager->CatSelectController = cat;
        manager->SettingsController = setting;
        manager->TutorialController = tutorial;
        // Another frame for the three controllers, after their buttons and the manager's
        // references are in place.
        Frames(1);
    }
    // The fields follow the order used in the case table: collection, settings, help. The
    // defaulted comparison lets a whole row be checked at once.
    struct Shown {
        bool cat, setting, help;
        bool operator==(const Shown&) const = default;
    };
    Shown Buttons() const {
        return {cat->BtDialogOpen->ActiveSelf(),
                setting->rectBtSetting->GetGameObject().ActiveSelf(),
                tutorial->RectBtHelp->GetGameObject().ActiveSelf()};
    }

    GameScene::GameSceneManager* manager = nullptr;
    GameScene::CatSelectController* cat = nullptr;
    GameScene::SettingsController* setting = nullptr;
    GameScene::TutorialController* tutorial = nullptr;
};

TEST_F(HudFooter, OpeningOneFooterDialogPutsTheOthersAway) {
    struct Case {
        FooterBt open;
        Shown atOnce, after;
    };
    const Case cases[] = {
        // The collection closes the other two at once; the others animate them out.
        {FooterBt::CatSelect, {true, false, false}, {true, false, false}},
        {FooterBt::Setting, {true, true, true}, {false, true, false}},
        {FooterBt::Tutorial, {true, true, true}, {false, false, true}},
        {FooterBt::None, {true, true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameScene::FooterBtName(c.open));
        // Brings the buttons back from the case before. The wait lets their animations end, so the
        // assertion below starts each case from the same state.
        ui->FooterAllApper();
        Seconds(0.3f);
        ASSERT_EQ(Buttons(), (Shown{true, true, true}));
        ui->FooterTrgActive(c.open);
        EXPECT_EQ(ui->ActiveFooterBt(), c.open);
        EXPECT_EQ(Buttons(), c.atOnce);
        // Long enough for the buttons being put away to finish shrinking and go inactive.
        Seconds(0.3f);
        EXPECT_EQ(Buttons(), c.after);
    }
}

TEST_F(HudFooter, AllHiddenAndAllBackAgain) {
    ui->FooterAllApper();
    Seconds(0.3f);
    ui->FooterTrgActive(FooterBt::Tutorial);
    // Comes directly after the tutorial was opened, while its panel is still pending and the other
    // buttons are on their way out. The help button, which was to stay, must now go as well.
    ui->FooterAllHidden();
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
    Seconds(0.3f);
    EXPECT_EQ(Buttons(), (Shown{false, false, false}));
    EXPECT_FALSE(tutorial->IsActive());
    ui->FooterAllApper();
    // No time has passed since the call, so the buttons have to be active from the start of their
    // return and not at its end.
    EXPECT_EQ(Buttons(), (Shown{true, true, true}));
}

}  // namespace
