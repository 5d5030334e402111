/*
 * Checks the settings dialog of the footer: its unfolding buttons, the two stored switches and the
 * information panel with its documents. The setup writes small text files whose content names the
 * document, so a page tells which file was loaded. Tests call the tap methods directly and let
 * time pass between them, because taps during an animation are ignored. Opening takes over the
 * shared game state and the active footer slot, and closing gives both back. Tables of cases call
 * Reset before each row, so that a row does not build on the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/screens/SettingsController.h"
#include "tests/unit/game/screens/FooterScreenTestSupport.h"

namespace {

using GameScene::FooterBt;
using GameScene::GameState;
using GameScene::SettingsController;

// Colour of a switch that is off, and of the information button while its panel is open.
const Engine::Color GREY{0.5f, 0.5f, 0.5f, 1};

class SettingsDialog : public FooterScreenTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        res = std::make_unique<FooterScreenTest::ResourceFolder>();
        // These three documents come in two versions, the plain name for Japanese and _en for the
        // other languages tested; the licence text has a single one. They are written before Init,
        // so they exist when the dialog first looks for them.
        for (const char* doc : {"Terms", "PrivacyPolicy", "OperationPolicy"}) {
            res->Write(std::string("Text/") + doc, std::string("ja ") + doc);
            res->Write(std::string("Text/") + doc + "_en", std::string("en ") + doc);
        }
        res->Write("Text/License", "licences");
        MakeFooter();
        settings->Init();
        SetState(GameState::Wait);
        Seconds(0.2f);
        traces.clear();
    }
    void TearDown() override {
        // The scene goes first and its text folder after it, so the files are there for as long as
        // the scene is.
        Fixture::TearDown();
        res.reset();
    }

    void Open() {
        settings->TapBtSetting();
        Seconds(0.3f);
        ASSERT_TRUE(settings->IsDialogOpen());
        ASSERT_FALSE(settings->IsBtAnimeNow());
    }
    void Close() {
        settings->TapBtSetting();
        Seconds(0.4f);
        ASSERT_FALSE(settings->IsBtAnimeNow());
    }
    static Engine::Color ColorOf(const Engine::RectTransform* r) {
        return r->GetGameObject().GetComponent<Engine::Image>()->GetColor();
    }
    // Reads the object's own flag and not its parents'. Declaring this overload hides those of the
    // base class, which is why the using line brings them back.
    static bool Shown(const Engine::RectTransform* r) { return r->GetGameObject().ActiveSelf(); }
    using Fixture::Shown;
    std::string Label(int tab) const {
        return settings->UpperButton[static_cast<size_t>(tab)]
            ->FindChild("Text")
            ->GetComponent<Engine::Text>()
            ->GetText();
    }
    // The first text block is enough for the short test documents. A shown page ends in a line
    // break that the file does not have.
    std::string Page() const { return settings->TextPrivacyPolicyList[0]->GetText(); }

    std::unique_ptr<FooterScreenTest::ResourceFolder> res;
};

TEST_F(SettingsDialog, StoredSwitchesAreShownWhenOpening) {
    struct Case {
        int storedSound, storedVib;
        bool soundOn, vibOn;
    };
    // Only a stored 1 means on; the last row shows that other values, such as 2 and -1, count as
    // off.
    const Case cases[] = {
        {1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedSound << "/" << c.storedVib);
        Reset();
        // Stored before Open, because the switches take their state from the saved values when the
        // dialog opens.
        prefs->SaveSoundSetting(c.storedSound);
        prefs->SaveVibSetting(c.storedVib);
        Open();
        EXPECT_EQ(settings->IsSoundActive(), c.soundOn);
        EXPECT_EQ(settings->IsVibActive(), c.vibOn);
        EXPECT_EQ(ColorOf(settings->rectBtSound), c.soundOn ? Engine::Color::White() : GREY);
        EXPECT_EQ(ColorOf(settings->rectBtVib), c.vibOn ? Engine::Color::White() : GREY);
    }
}

TEST_F(SettingsDialog, SoundSwitchIsStoredAndTakesEffectAtOnce) {
    prefs->SaveSoundSetting(0);
    // The stored value and the live flag both start at off, so the first tap has to change each of
    // them.
    sound->isSoundPlay = false;
    Open();
    ASSERT_EQ(ColorOf(settings->rectBtSound), GREY);

    settings->TapBtSound();
    EXPECT_EQ(ColorOf(settings->rectBtSound), Engine::Color::White());
    EXPECT_EQ(prefs->LoadSoundSetting(), 1);
    EXPECT_TRUE(sound->isSoundPlay);
    EXPECT_EQ(CountSound("BGM_in", "MyCat_ambient"), 1);
    EXPECT_EQ(soundManager->BGMCount(), 1);

    settings->TapBtSound();
    EXPECT_EQ(ColorOf(settings->rectBtSound), GREY);
    EXPECT_EQ(prefs->LoadSoundSetting(), 0);
    EXPECT_FALSE(sound->isSoundPlay);
    // The music is gone one frame after the switch-off, so the count is read only then.
    Frames(1);
    EXPECT_EQ(soundManager->BGMCount(), 0);
}

TEST_F(SettingsDialog, VibrationSwitchIsStoredAndTakesEffectAtOnce) {
    Open();
    // The switch starts on in this test, so the first tap turns it off and the second on again.
    settings->TapBtVib();
    EXPECT_EQ(ColorOf(settings->rectBtVib), GREY);
    EXPECT_EQ(prefs->LoadVibSetting(), 0);
    EXPECT_FALSE(vib->isVibActive);
    settings->TapBtVib();
    EXPECT_EQ(ColorOf(settings->rectBtVib), Engine::Color::White());
    EXPECT_EQ(prefs->LoadVibSetting(), 1);
    EXPECT_TRUE(vib->isVibActive);
}

TEST_F(SettingsDialog, UnfoldsAndFoldsWithTheFooter) {
    settings->TapBtSetting();
    EXPECT_EQ(State(), GameState::SettingsDialog);
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::Setting);
    // At 0.05 s the buttons are still hidden; 0.35 s after the tap they stand at their final
    // spots.
    Seconds(0.05f);
    EXPECT_FALSE(Shown(settings->rectBtSound));
    Seconds(0.3f);
    const std::pair<Engine::RectTransform*, Engine::Vector2> spots[] = {
        {settings->rectBtSound, {-40, 48}},
        {settings->rectBtVib, {70, 48}},
        {settings->rectBtInfor, {180, 48}}};
    for (const auto& [bt, pos] : spots) {
        SCOPED_TRACE(bt->GetGameObject().Name());
        EXPECT_TRUE(Shown(bt));
        EXPECT_NEAR(bt->AnchoredPosition().x, pos.x, 1e-3f);
        EXPECT_NEAR(bt->AnchoredPosition().y, pos.y, 1e-3f);
    }
    EXPECT_NEAR(settings->rectBtSetting->GetTransform().LocalEulerAngles().z, 45.0f, 1e-2f);
    EXPECT_FALSE(Shown(cats->BtDialogOpen));
    EXPECT_FALSE(Shown(&tutorial->RectBtHelp->GetGameObject()));

    settings->TapBtSetting();
    Seconds(0.3f);
    EXPECT_EQ(State(), GameState::SettingsDialog);  // folding takes 0.35 s
    EXPECT_FALSE(Shown(settings->rectBtSound));
    // Together 0.37 s, just past the end of the folding, when state and footer slot are given
    // back.
    Seconds(0.07f);
    EXPECT_EQ(State(), GameState::Wait);
    EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::None);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    EXPECT_TRUE(Shown(&tutorial->RectBtHelp->GetGameObject()));
    for (Engine::RectTransform* bt :
         {settings->rectBtSound, settings->rectBtVib, settings->rectBtInfor})
        EXPECT_EQ(bt->AnchoredPosition(), settings->rectBtSetting->AnchoredPosition());
    // Angles are read in the range from 0 to 360, so a tiny turn below 0 appears as nearly 360.
    // Both ends count as upright.
    const float z = settings->rectBtSetting->GetTransform().LocalEulerAngles().z;
    EXPECT_TRUE(z < 1e-2f || z > 360.0f - 1e-2f);
    EXPECT_EQ(DialogEvents("SettingsDialog"), (std::vector<bool>{true, false}));
}

TEST_F(SettingsDialog, TapsDuringTheAnimationsDoNothing) {
    struct Case {
        const char* name;
        std::function<void(SettingsController&)> tap;
    };
    const Case cases[] = {
        {"settings", [](SettingsController& s) { s.TapBtSetting(); }},
        {"sound", [](SettingsController& s) { s.TapBtSound(); }},
        {"vibration", [](SettingsController& s) { s.TapBtVib(); }},
        {"information", [](SettingsController& s) { s.TapBtInfor(); }},
    };
    for (const Case& c : cases) {
        for (float at : {0.05f, 0.15f}) {
            SCOPED_TRACE(testing::Message() << c.name << " opening +" << at);
            Reset();
            settings->TapBtSetting();
            Seconds(at);
            // Counted after the opening tap and before the extra one, so that a difference can
            // come only from the extra tap. Both switches are on at this point, and a switch tap
            // that got through would turn one off and store it.
            const size_t saves = Events("prefs").size();
            c.tap(*settings);
            Seconds(0.4f);
            EXPECT_TRUE(settings->IsDialogOpen());
            EXPECT_EQ(State(), GameState::SettingsDialog);
            EXPECT_TRUE(settings->IsSoundActive());
            EXPECT_TRUE(settings->IsVibActive());
            EXPECT_FALSE(settings->IsInforActive());
            EXPECT_EQ(Events("prefs").size(), saves);
        }
        // Both moments lie within the 0.35 s of folding. A settings tap that got through could
        // leave the dialog open, so it must be closed after the wait.
        for (float at : {0.1f, 0.3f}) {
            SCOPED_TRACE(testing::Message() << c.name << " closing +" << at);
            Reset();
            Open();
            settings->TapBtSetting();
            Seconds(at);
            const size_t saves = Events("prefs").size();
            c.tap(*settings);
            Seconds(0.5f);
            EXPECT_FALSE(settings->IsDialogOpen());
            EXPECT_EQ(State(), GameState::Wait);
            EXPECT_TRUE(settings->IsSoundActive());
            EXPECT_TRUE(settings->IsVibActive());
            EXPECT_FALSE(settings->IsInforActive());
            EXPECT_EQ(Events("prefs").size(), saves);
        }
    }
}

TEST_F(SettingsDialog, SettingsButtonIgnoredWhileOtherThingsHappen) {
    struct Case {
        const char* name;
        GameState state;
        FooterBt footer;
    };
    // The two conditions are also tried apart: rows two and three keep the state at Wait and
    // occupy the footer, while the last three leave the footer free and change the state.
    const Case cases[] = {
        {"cat collection open", GameState::CatSelectDialog, FooterBt::CatSelect},
        {"cat collection footer while waiting", GameState::Wait, FooterBt::CatSelect},
        {"tutorial open", GameState::Wait, FooterBt::Tutorial},
        {"cat walking", GameState::PlayerMove, FooterBt::None},
        {"road growing", GameState::RoadMaking, FooterBt::None},
        {"continue dialog", GameState::ContinueDialog, FooterBt::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetState(c.state);
        if (c.footer != FooterBt::None) ui->FooterTrgActive(c.footer);
        settings->TapBtSetting();
        Seconds(0.4f);
        EXPECT_FALSE(settings->IsDialogOpen());
        EXPECT_EQ(State(), c.state);
        EXPECT_FALSE(Shown(settings->rectBtSound));
    }
}

TEST_F(SettingsDialog, InformationPanelInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* labels[4];
        const char* first;
    };
    // German has no texts of its own here and gets the English ones.
    const Case cases[] = {
        {"en", {"・Terms of Use", "・Privacy Policy", "・Basic Policy", "・License"}, "en Terms\n"},
        {"de", {"・Terms of Use", "・Privacy Policy", "・Basic Policy", "・License"}, "en Terms\n"},
        {"ja",
         {"・利用規約", "・プライバシーポリシー", "・個人情報保護方針", "・ライセンス"},
         "ja Terms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Reset();
        Engine::Host::SetLanguage(c.language);
        Open();
        settings->TapBtInfor();
        EXPECT_TRUE(Shown(settings->rectPP));
        EXPECT_EQ(ColorOf(settings->rectBtInfor), GREY);
        EXPECT_FALSE(Shown(ui->RectBackGroundColorAlpha));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Label(i), c.labels[i]);
        EXPECT_EQ(Page(), c.first);

        // The settings button waits for the panel to close.
        settings->TapBtSetting();
        // Long enough for a full fold, so the dialog would be closed by now if the tap had
        // counted.
        Seconds(0.5f);
        EXPECT_TRUE(settings->IsDialogOpen());

        settings->TapBtInfor();
        EXPECT_FALSE(Shown(settings->rectPP));
        EXPECT_EQ(ColorOf(settings->rectBtInfor), Engine::Color::White());
        EXPECT_TRUE(Shown(ui->RectBackGroundColorAlpha));
        EXPECT_EQ(DialogEvents("rectPP"), (std::vector<bool>{true, false}));
    }
}

TEST_F(SettingsDialog, TabsShowTheirDocumentAndTheLastOneIsKept) {
    struct Case {
        const char* name;
        std::function<void(SettingsController&)> tab;
        const char* page;
    };
    // A fresh panel starts with the terms, so the other three rows show that the chosen tab is
    // kept and not the first one.
    const Case cases[] = {
        {"privacy", [](SettingsController& s) { s.BtTopPrivacy(); }, "en PrivacyPolicy\n"},
        {"basic policy", [](SettingsController& s) { s.BtTopOperation(); }, "en OperationPolicy\n"},
        {"licence", [](SettingsController& s) { s.BtTopLicense(); }, "licences\n"},
        {"terms", [](SettingsController& s) { s.BtTopTerms(); }, "en Terms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Open();
        settings->TapBtInfor();
        // Moved away from 1 first, so that the reset by the tab can be seen.
        settings->DialogScrollbar->SetValue(0.2f);
        c.tab(*settings);
        EXPECT_EQ(Page(), c.page);
        EXPECT_FLOAT_EQ(settings->DialogScrollbar->Value(), 1.0f);
        settings->CloseDialog();
        EXPECT_FALSE(settings->IsInforActive());
        settings->CloseDialog();  // nothing left to close
        EXPECT_FALSE(settings->IsInforActive());
        settings->TapBtInfor();
        EXPECT_EQ(Page(), c.page);
    }
}

TEST_F(SettingsDialog, InitShowsOnlyTheSettingsButton) {
    // Uses the dialog once and then switches the licence button on by hand, so that Init has
    // something to hide.
    Open();
    settings->TapBtInfor();
    settings->TapBtInfor();
    Close();
    settings->rectBtLicense->GetGameObject().SetActive(true);
    settings->Init();
    Seconds(0.2f);
    EXPECT_TRUE(Shown(settings->rectDialog));
    EXPECT_TRUE(Shown(settings->rectBtSetting));
    EXPECT_NEAR(settings->rectBtSetting->GetTransform().LocalScale().x, 0.75f, 1e-4f);
    for (Engine::RectTransform* bt : {settings->rectBtSound, settings->rectBtVib,
                                      settings->rectBtInfor, settings->rectBtLicense})
        EXPECT_FALSE(Shown(bt));
    EXPECT_FALSE(Shown(settings->rectPP));

    settings->BtSettingQuickClose();
    // Checked without letting time pass: the quick close hides and shrinks the button at once,
    // with no animation to wait for.
    EXPECT_FALSE(Shown(settings->rectBtSetting));
    EXPECT_NEAR(settings->rectBtSetting->GetTransform().LocalScale().x, 0.4f, 1e-4f);
}

}  // namespace
