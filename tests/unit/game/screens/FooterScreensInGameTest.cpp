// The cat collection, settings, legal pages and tutorial in the whole game scene, driven by
// taps on their objects by name, as a script would.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/ui/Text.h"
#include "game/app/SoundController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/LegalController.h"
#include "game/screens/TutorialController.h"
#include "scenario/GameFixture.h"

namespace {

using GameScene::GameState;

// substr stops at the end of the text, so a text shorter than head compares unequal instead of
// failing.
bool StartsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

// Runs the booted game and reaches objects by name only, so a renamed scene object makes these
// tests fail.
class FooterScreensInGame : public GameTest::GameFixture {
  protected:
    // The first text block of the shown document (the legal page's or the settings').
    std::string FirstBlock() const {
        // Both documents use the same block name. If no block is found the result is an empty
        // string, which matches none of the expected headings.
        Engine::GameObject* b = Engine::GameObject::Find("TextPrivacyPolicyList_0");
        return b ? b->GetComponent<Engine::Text>()->GetText() : std::string();
    }
    // Rests on Find passing over inactive objects: an object that exists but is switched off
    // counts as not shown.
    bool Shown(std::string_view name) const { return Engine::GameObject::Find(name) != nullptr; }
};

TEST_F(FooterScreensInGame, FirstStartAsksForBothAgreementsInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* terms;
        const char* privacy;
    };
    const Case cases[] = {
        {"en", "catroad Terms of Use", "catroad Privacy Policy"},
        {"ja", "catroad 利用規約", "catroad プライバシーポリシー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The whole game is rebuilt for each language, so the second case is a first start too,
        // with no agreement stored by the first.
        TearDown();
        runtime.Renew();
        SetUp();
        ClearTrace();
        Engine::Host::SetLanguage(c.language);
        Boot();
        // The terms come up a little later than this, so the state is still None and there is no
        // agree button to tap.
        Run(0.4f);
        EXPECT_EQ(Manager().NowGameState(), GameState::None);
        EXPECT_FALSE(Tap("BtAgree"));
        ASSERT_TRUE(RunUntilState(GameState::Legal_Terms, 1));
        EXPECT_TRUE(StartsWith(FirstBlock(), c.terms)) << FirstBlock().substr(0, 60);
        // Long enough for the page to slide in; a tap during the slide would be ignored.
        Run(0.7f);
        EXPECT_TRUE(Tap("BtAgree"));
        EXPECT_TRUE(Tap("BtAgree"));  // sliding out: ignored
        ASSERT_TRUE(RunUntilState(GameState::Legal_PrivacyPolicy, 1));
        EXPECT_TRUE(StartsWith(FirstBlock(), c.privacy)) << FirstBlock().substr(0, 60);
        // The first agreement alone reports nothing. The end is reported once, after the second.
        EXPECT_TRUE(Events("report").empty());
        Run(0.7f);
        EXPECT_TRUE(Tap("BtAgree"));
        ASSERT_TRUE(RunUntilState(GameState::Wait, 1));
        EXPECT_EQ(Pref("userAgree"), 1);
        EXPECT_EQ(Reports(), std::vector<std::string>{"RecieveLegalEnd"});
        EXPECT_FALSE(Shown("RectDialog"));
        // Stage 1: the how-to-play panel has been open under the pages all along.
        EXPECT_TRUE(Shown("RectTextTutorial"));
    }
}

TEST_F(FooterScreensInGame, BuyingACatThroughTheDialog) {
    // Stored before booting, so the game starts with this purse. The cat costs 50: 120 - 50 = 70.
    SetPref("userHaveCoinNum", 120);
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait, 1));
    Run(0.2f);
    EXPECT_TRUE(Shown("imgBuyActive"));
    EXPECT_TRUE(Tap("BtDialogOpen"));
    EXPECT_EQ(Manager().NowGameState(), GameState::CatSelectDialog);
    // The result of the tap is left unchecked, because what counts is that the purse stays at 120.
    Tap("CatParts_2");  // not for sale: the tap does nothing
    EXPECT_EQ(Pref("userHaveCoinNum"), 120);
    EXPECT_TRUE(Tap("CatParts_1"));
    EXPECT_EQ(Pref("userHaveCoinNum"), 70);
    EXPECT_EQ(Pref("userTakeCatNum"), 1);
    EXPECT_EQ(Pref("userEquipCatId"), 1);
    EXPECT_EQ(Manager().CatSelectController->EquipCatId(), 1);
    EXPECT_TRUE(Shown("rectGetCat"));

    EXPECT_TRUE(Tap("BtPlay"));
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
    // Gives the open button time to come back after the dialog closes.
    Run(0.3f);
    EXPECT_TRUE(Shown("BtDialogOpen"));
    EXPECT_FALSE(Shown("imgBuyActive"));
}

TEST_F(FooterScreensInGame, SettingsSwitchAndDocumentsThroughTheButtons) {
    Engine::Host::SetLanguage("en");
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait, 1));
    Run(0.2f);
    EXPECT_TRUE(Tap("rectBtSetting"));
    EXPECT_EQ(Manager().NowGameState(), GameState::SettingsDialog);
    // The tap may or may not reach the button, so only the state is checked: the collection must
    // not open over the settings.
    Tap("BtDialogOpen");  // still on its way out
    EXPECT_EQ(Manager().NowGameState(), GameState::SettingsDialog);
    Run(0.3f);
    EXPECT_TRUE(Tap("rectBtSound"));
    // The switch has to change both the stored setting and the running sound controller.
    EXPECT_EQ(Pref("userSoundSettingState"), 0);
    EXPECT_FALSE(Manager().SoundController->isSoundPlay);
    EXPECT_TRUE(Tap("rectBtInfor"));
    EXPECT_TRUE(StartsWith(FirstBlock(), "catroad Terms of Use"));
    // Tabs count from 0, so this is the fourth and last one.
    EXPECT_TRUE(Tap("UpperButton_3"));
    EXPECT_TRUE(StartsWith(FirstBlock(), "catroad — Third-party software"));
    EXPECT_TRUE(Tap("BtClose"));
    // The button that opened the settings also closes them, and the rest of the footer returns.
    EXPECT_TRUE(Tap("rectBtSetting"));
    Run(0.4f);
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
    EXPECT_TRUE(Shown("BtDialogOpen"));
    EXPECT_TRUE(Shown("RectBtHelp"));
}

// On stage 1 the panel is open from the start; on stage 3 it waits for the help button, and
// opening it hides the other two footer buttons.
TEST_F(FooterScreensInGame, LaterStagesKeepTheTutorialClosedUntilAsked) {
    BootAgreed(3);
    ASSERT_TRUE(RunUntilState(GameState::Wait, 1));
    Run(0.5f);
    EXPECT_FALSE(Shown("RectTextTutorial"));
    EXPECT_TRUE(Tap("RectBtHelp"));
    Run(0.3f);
    EXPECT_TRUE(Shown("RectTextTutorial"));
    EXPECT_FALSE(Shown("rectBtSetting"));
    EXPECT_FALSE(Shown("BtDialogOpen"));
}

}  // namespace
