/*
 * Tests the tutorial panel and its help button: the delayed opening, closing by a second tap,
 * refusal while something else is going on, and the button's shrinking and growing. The fixture
 * builds the footer, lets one frame run and then sets the waiting state. Tests drive the
 * controller by taps and footer calls, step time with Seconds, and check visibility, the active
 * footer button and the recorded dialog events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/TutorialController.h"
#include "tests/unit/game/screens/FooterScreenTestSupport.h"

namespace {

using GameScene::FooterBt;
using GameScene::GameState;

class Tutorial : public FooterScreenTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        MakeFooter();
        settings->Init();
        tutorial->RectBtHelp->GetTransform().SetLocalScale({0.75f, 0.75f, 1});
        Frames(1);  // Start hides the panel
        SetState(GameState::Wait);
        // Drops what the set-up recorded, so the event lists in the tests begin with the first
        // opening.
        traces.clear();
    }
    bool PanelShown() const { return Shown(tutorial->RectTextTutorial); }
    bool HelpShown() const { return Shown(&tutorial->RectBtHelp->GetGameObject()); }
};

TEST_F(Tutorial, StageOneOpensThePanelAQuarterSecondAfterSetUp) {
    EXPECT_FALSE(PanelShown());
    tutorial->FirstPlay();
    // The controller and the footer count as active in the same call; the panel itself follows
    // later, between 0.2 and 0.27 seconds.
    EXPECT_TRUE(tutorial->IsActive());
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::Tutorial);
    Seconds(0.2f);
    EXPECT_FALSE(PanelShown());
    Seconds(0.07f);
    EXPECT_TRUE(PanelShown());
    // The other two footer buttons went away.
    EXPECT_FALSE(Shown(cats->BtDialogOpen));
    EXPECT_FALSE(Shown(&settings->rectBtSetting->GetGameObject()));
    EXPECT_TRUE(HelpShown());

    // A second tap closes it and brings the footer back.
    tutorial->BtTap();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(tutorial->IsActive());
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
    Seconds(0.2f);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    EXPECT_TRUE(HelpShown());
}

TEST_F(Tutorial, LaterStagesOpenOnlyOnTap) {
    // Without FirstPlay, a full second passes and nothing opens by itself.
    Seconds(1.0f);
    EXPECT_FALSE(PanelShown());
    tutorial->BtTap();
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::Tutorial);
    Seconds(0.27f);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(DialogEvents("RectTextTutorial"), std::vector<bool>{true});
}

TEST_F(Tutorial, HelpButtonIgnoredWhileOtherThingsHappen) {
    struct Case {
        const char* name;
        GameState state;
        FooterBt footer;
    };
    const Case cases[] = {
        {"settings open", GameState::SettingsDialog, FooterBt::Setting},
        {"settings footer while waiting", GameState::Wait, FooterBt::Setting},
        {"cat collection open", GameState::CatSelectDialog, FooterBt::CatSelect},
        {"cat collection footer while waiting", GameState::Wait, FooterBt::CatSelect},
        {"cat walking", GameState::PlayerMove, FooterBt::None},
        {"camera moving", GameState::CameraMove, FooterBt::None},
        {"legal page", GameState::Legal_Terms, FooterBt::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetState(c.state);
        // The cases without a footer button skip this call, so there the game state alone must
        // block the tap.
        if (c.footer != FooterBt::None) ui->FooterTrgActive(c.footer);
        tutorial->BtTap();
        Seconds(0.5f);
        EXPECT_FALSE(PanelShown());
        EXPECT_FALSE(tutorial->IsActive());
        // A refused tap must also leave the footer button of the other dialog in place.
        EXPECT_EQ(ui->ActiveFooterBt(), c.footer);
    }
}

TEST_F(Tutorial, QuickCloseAndReopenLeavesOneDelayedOpening) {
    tutorial->BtTap();  // open
    Seconds(0.1f);
    tutorial->BtTap();  // close before it showed
    Seconds(0.05f);
    tutorial->BtTap();  // open again
    // The first opening was due at 0.25 seconds and the clock is now at 0.3. The second began at
    // 0.15, so it is due at about 0.4 and shows by 0.42.
    Seconds(0.15f);
    // The first opening would have been due by now.
    EXPECT_FALSE(PanelShown());
    Seconds(0.12f);
    EXPECT_TRUE(PanelShown());

    tutorial->BtTap();
    Seconds(1.0f);
    EXPECT_FALSE(PanelShown());
    // One opening and one closing: the early close recorded nothing because the panel had not
    // appeared yet.
    EXPECT_EQ(DialogEvents("RectTextTutorial"), (std::vector<bool>{true, false}));
}

TEST_F(Tutorial, FirstTouchPutsTheFooterAwayAndClosesThePanel) {
    tutorial->FirstPlay();
    Seconds(0.1f);
    ui->FooterAllHidden();  // the first press on block 0, before the panel showed
    // The opening was due 0.15 seconds after the footer went away, so this wait would reveal one
    // that was not cancelled.
    Seconds(0.5f);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(tutorial->IsActive());
    EXPECT_FALSE(HelpShown());
    EXPECT_NEAR(tutorial->RectBtHelp->GetTransform().LocalScale().x, 0.4f, 1e-4f);

    // Back in: shown at once, grown to 0.75.
    tutorial->DispCtr(true);
    EXPECT_TRUE(HelpShown());
    Seconds(0.15f);
    EXPECT_NEAR(tutorial->RectBtHelp->GetTransform().LocalScale().x, 0.75f, 1e-4f);

    tutorial->BtQuickClose();
    // No time passes between the call and this check, so the quick close must hide and shrink the
    // button directly, without the animation that DispCtr(false) plays.
    EXPECT_FALSE(HelpShown());
    EXPECT_NEAR(tutorial->RectBtHelp->GetTransform().LocalScale().x, 0.4f, 1e-4f);
}

TEST_F(Tutorial, PutAwayHidesTheButtonPartWayThroughItsShrink) {
    tutorial->DispCtr(false);
    // The button goes inactive somewhere between 0.08 and 0.12 seconds after the call.
    Seconds(0.08f);
    EXPECT_TRUE(HelpShown());
    Seconds(0.04f);
    EXPECT_FALSE(HelpShown());
}

}  // namespace
