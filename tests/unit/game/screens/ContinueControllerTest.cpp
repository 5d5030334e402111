/*
 * These tests drive the continue dialog by hand in a small scene, with the manager's answers and
 * scores replaced by plain fields. SetUp builds the panel, links its objects to the controller and
 * routes both buttons to the tap handlers. Each test then opens the dialog, lets time pass or
 * taps, and reads the recorded answers. The arguments of DialogOpen are the current block, the
 * block count, whether a continue is offered and whether the device is online. The countdown runs
 * only with the last two both true.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/ContinueController.h"
#include "tests/support/ScreenTestSupport.h"

namespace {

// The dialog with the manager's side replaced by a record of its answers.
class RecordingContinue : public GameScene::ContinueController {
  public:
    // Answers in the order given. An empty list means the dialog has not answered yet, and the
    // size shows whether it answered more than once.
    std::vector<bool> answers;
    // Returned by the two score getters below; tests set them before opening the dialog.
    int score = 0;
    int best = 0;

  protected:
    void reportContinueSelect(bool isContinueOn) override { answers.push_back(isContinueOn); }
    int32_t nowScore() const override { return score; }
    int32_t bestScore() const override { return best; }
};

Engine::Text& MakeText(const char* name, Engine::GameObject& parent) {
    return Engine::GameObject::Create(name, parent).AddComponent<Engine::Text>();
}

// Holds one dialog whose controller sits on the parent of the panel, so hiding the panel leaves
// the controller's own object active and able to open it again.
class ContinueDialog : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Engine::GameObject& holder = Engine::GameObject::Create("ContinueDialog");
        dlg = &holder.AddComponent<RecordingContinue>();
        Engine::GameObject& main = Engine::GameObject::Create("ContinueMain", holder);
        // The panel starts hidden, so a later check that it is shown proves that DialogOpen
        // switched it on.
        main.SetActive(false);
        dlg->ContinueMain = &main;
        Engine::GameObject& yes = Engine::GameObject::Create("BtYes", main);
        yesImage = &yes.AddComponent<Engine::Image>();
        yesButton = &yes.AddComponent<Engine::Button>();
        // The listener reads dlg when the click happens. Clicking the button therefore tests its
        // own enabled state as well as the handler, while calling the handler directly skips the
        // button.
        yesButton->AddListener([this] { dlg->TapContinueYes(); });
        dlg->BtYes = &yes;
        // A child of BtYes, so it counts as hidden whenever BtYes is hidden.
        dlg->BtYesTapArea = &Engine::GameObject::Create("BtYesTapArea", yes);
        Engine::GameObject& no = Engine::GameObject::Create("BtNo", main);
        noButton = &no.AddComponent<Engine::Button>();
        noButton->AddListener([this] { dlg->TapContinueNo(); });
        dlg->BtNo = &no;
        dlg->TextNowScore = &MakeText("TextNowScore", main);
        dlg->TextBestScore = &MakeText("TextBestScore", main);
        dlg->textStagePassed = &MakeText("textStagePassed", main);
        dlg->ImgMeterBack =
            &Engine::GameObject::Create("ImgMeterBack", main).AddComponent<Engine::Image>();
        dlg->ImgMeterMain =
            &Engine::GameObject::Create("ImgMeterMain", main).AddComponent<Engine::Image>();
        // The same material that Meter() reads, so the controller and the checks look at one mask
        // offset.
        dlg->matMeter = &dlg->ImgMeterMain->GetMaterial();
    }
    // The meter is a mask texture sliding along x: 0.31 when the dialog opens, 0.5 when the
    // countdown has run out.
    float Meter() const { return dlg->matMeter->GetTextureOffset("_MaskTex").x; }
    // Looks at the whole chain of parents: an active button inside a hidden panel is not shown.
    bool Shown(Engine::GameObject* o) const { return o->ActiveInHierarchy(); }

    RecordingContinue* dlg = nullptr;
    Engine::Image* yesImage = nullptr;
    Engine::Button* yesButton = nullptr;
    Engine::Button* noButton = nullptr;
};

// The share is nowBlock * 100 / (maxBlock - 1), cut down to a whole number: 4 of 9 gives 400 / 8 =
// 50, and 2 of 4 gives 200 / 3 = 66, not 67. The last block, maxBlock - 1, is 100%.
TEST_F(ContinueDialog, PassedShareOfTheStage) {
    struct Case {
        int nowBlock, maxBlock;
        const char* text;
    };
    const Case cases[] = {
        {4, 9, "50% PASSED"}, {0, 9, "0% PASSED"},   {8, 9, "100% PASSED"}, {1, 4, "33% PASSED"},
        {2, 4, "66% PASSED"}, {7, 30, "24% PASSED"}, {1, 2, "100% PASSED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dlg->DialogOpen(c.nowBlock, c.maxBlock, false, true);
        EXPECT_EQ(dlg->textStagePassed->GetText(), c.text);
        dlg->DialogClose();
    }
}

TEST_F(ContinueDialog, OnlineOfferCountsDownAndAnswersNoOnce) {
    dlg->DialogOpen(3, 9, true, true);
    EXPECT_TRUE(Shown(dlg->ContinueMain));
    EXPECT_TRUE(Shown(dlg->BtYes));
    EXPECT_TRUE(Shown(dlg->BtYesTapArea));
    EXPECT_FALSE(Shown(dlg->BtNo));
    EXPECT_FALSE(Shown(&dlg->TextNowScore->GetGameObject()));
    EXPECT_FALSE(Shown(&dlg->TextBestScore->GetGameObject()));
    EXPECT_EQ(yesImage->GetColor(), Engine::Color::White());
    EXPECT_EQ(dlg->ImgMeterBack->GetColor(), Engine::Color::White());
    EXPECT_EQ(dlg->ImgMeterMain->GetColor(), GameScene::ContinueController::METER_COLOR);
    EXPECT_FLOAT_EQ(Meter(), 0.31f);
    EXPECT_TRUE(dlg->IsWait());

    // No is held back at first and appears between 1.4 and 1.6 seconds after opening.
    Seconds(1.4f);
    EXPECT_FALSE(Shown(dlg->BtNo));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(dlg->BtNo));

    // Halfway the mask has slid halfway from 0.31 to 0.5.
    Seconds(2.5f - 1.6f);
    // 0.31 + 0.19 / 2 = 0.405. The tolerance is the distance the mask slides in two frames, since
    // time moves in whole frames.
    EXPECT_NEAR(Meter(), 0.405f, 0.19f * 2 * ScreenTest::FRAME / 5.0f);
    EXPECT_TRUE(dlg->answers.empty());

    // The steps add up to 1.4 + 0.2 + 0.9 + 2.5 = 5.0 seconds, the full countdown, and running out
    // counts as a No.
    Seconds(2.5f);
    ASSERT_EQ(dlg->answers, std::vector<bool>{false});
    EXPECT_FALSE(dlg->IsWait());
    EXPECT_FLOAT_EQ(dlg->NowTime(), 0.0f);
    EXPECT_FLOAT_EQ(Meter(), 0.5f);
    Seconds(6.0f);
    // Neither time nor a late tap answers again.
    EXPECT_TRUE(noButton->Click());
    // Click returned true, so the button still takes the tap; it is the controller that drops it
    // once an answer has been given.
    EXPECT_EQ(dlg->answers, std::vector<bool>{false});
}

TEST_F(ContinueDialog, CountdownUsesTheSceneLength) {
    // Set before opening, in place of the five seconds the other tests count on. The answer must
    // then fall between 2.9 and 3.05 seconds.
    dlg->waitTime = 3.0f;
    dlg->DialogOpen(1, 5, true, true);
    Seconds(2.9f);
    EXPECT_TRUE(dlg->answers.empty());
    Seconds(0.15f);
    EXPECT_EQ(dlg->answers, std::vector<bool>{false});
}

TEST_F(ContinueDialog, DoubleTapsAnswerOnce) {
    struct Case {
        const char* name;
        bool firstYes, secondYes;
        bool answer;
    };
    const Case cases[] = {{"yes yes", true, true, true},
                          {"yes then no", true, false, true},
                          {"no then yes", false, true, false},
                          {"no no", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all four cases, so the answers of the previous case must go first.
        dlg->answers.clear();
        dlg->DialogOpen(2, 6, true, true);
        Seconds(1.6f);  // No is shown
        (c.firstYes ? yesButton : noButton)->Click();
        (c.secondYes ? yesButton : noButton)->Click();
        EXPECT_EQ(dlg->answers, std::vector<bool>{c.answer});
        EXPECT_FALSE(dlg->IsWait());
        // The countdown was stopped by the tap.
        Seconds(5.0f);
        // 1.6 + 5.0 seconds is past the full countdown, so a timer left running would have added a
        // second answer.
        EXPECT_EQ(dlg->answers.size(), 1u);
        dlg->DialogClose();
    }
}

TEST_F(ContinueDialog, OfflineOfferNeverTimesOutAndYesDoesNothing) {
    dlg->DialogOpen(4, 9, true, false);
    EXPECT_TRUE(Shown(dlg->BtYes));
    EXPECT_FALSE(Shown(dlg->BtYesTapArea));
    EXPECT_EQ(yesImage->GetColor(), (Engine::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(dlg->ImgMeterBack->GetColor(), (Engine::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(dlg->ImgMeterMain->GetColor(), (Engine::Color{0.5176471f, 0.57254905f, 1, 0.5f}));
    EXPECT_FLOAT_EQ(Meter(), 0.31f);
    EXPECT_FALSE(dlg->IsWait());

    EXPECT_FALSE(yesButton->Click());
    // The disabled button has refused the click, so this direct call checks that the controller
    // refuses Yes as well.
    dlg->TapContinueYes();
    Seconds(10.0f);
    EXPECT_TRUE(dlg->answers.empty());
    EXPECT_FLOAT_EQ(Meter(), 0.31f);

    ASSERT_TRUE(Shown(dlg->BtNo));
    EXPECT_TRUE(noButton->Click());
    EXPECT_EQ(dlg->answers, std::vector<bool>{false});
}

TEST_F(ContinueDialog, OnlineAgainAfterAnOfflineOpening) {
    dlg->DialogOpen(4, 9, true, false);
    dlg->DialogClose();
    dlg->DialogOpen(4, 9, true, true);
    // The offline opening disabled Yes; opening online has to enable it again, and it works at
    // once, without the delay that No has.
    EXPECT_TRUE(yesButton->Click());
    EXPECT_EQ(dlg->answers, std::vector<bool>{true});
}

TEST_F(ContinueDialog, WithoutOfferShowsScoresAndOnlyNo) {
    dlg->score = 123;
    dlg->best = 456;
    dlg->DialogOpen(0, 9, false, true);
    EXPECT_FALSE(Shown(dlg->BtYes));
    // No time has passed since opening: without an offer, No does not wait.
    EXPECT_TRUE(Shown(dlg->BtNo));
    EXPECT_EQ(dlg->TextNowScore->GetText(), "123");
    EXPECT_EQ(dlg->TextBestScore->GetText(), "BEST 456");
    EXPECT_TRUE(Shown(&dlg->TextNowScore->GetGameObject()));
    EXPECT_TRUE(Shown(&dlg->TextBestScore->GetGameObject()));
    Seconds(6.0f);
    EXPECT_TRUE(dlg->answers.empty());
    EXPECT_TRUE(noButton->Click());
    EXPECT_EQ(dlg->answers, std::vector<bool>{false});
}

TEST_F(ContinueDialog, RetireTurnsTheOfferIntoTheNoContinueForm) {
    dlg->score = 40;
    dlg->best = 90;
    dlg->DialogOpen(5, 9, true, true);
    ASSERT_TRUE(yesButton->Click());
    ASSERT_EQ(dlg->answers, std::vector<bool>{true});

    // Retiring after a Yes makes the dialog ready to answer once more, so the No below is recorded
    // as a second entry.
    dlg->ContinueRetire();
    EXPECT_FALSE(Shown(dlg->BtYes));
    EXPECT_TRUE(Shown(dlg->BtNo));
    EXPECT_EQ(dlg->TextNowScore->GetText(), "40");
    EXPECT_EQ(dlg->TextBestScore->GetText(), "BEST 90");
    // The countdown stays stopped, and No answers although a choice was made before.
    Seconds(6.0f);
    EXPECT_EQ(dlg->answers.size(), 1u);
    EXPECT_TRUE(Shown(dlg->BtNo));
    EXPECT_TRUE(noButton->Click());
    EXPECT_EQ(dlg->answers, (std::vector<bool>{true, false}));
}

TEST_F(ContinueDialog, OpeningAndClosingAreTraced) {
    dlg->DialogOpen(1, 3, true, true);
    dlg->DialogClose();
    EXPECT_FALSE(Shown(dlg->ContinueMain));
    EXPECT_EQ(DialogEvents("ContinueMain"), (std::vector<bool>{true, false}));
    // 1 of 3 gives 100 / 2 = 50. The single entry also shows that closing does not write the text
    // again.
    EXPECT_EQ(TextEvents("textStagePassed"), std::vector<std::string>{"50% PASSED"});
}

}  // namespace
