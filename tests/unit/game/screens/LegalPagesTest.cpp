/*
 * These tests run the legal pages on a small scene with short documents written to a private
 * folder. ShowTerms puts the flow where a first start would, after which an agree tap slides the
 * page out and leads to the privacy page, then to the waiting state. Time is advanced in steps
 * that fall just before and just after each slide's end, so both the order and the timing are
 * checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/screens/LegalController.h"
#include "tests/unit/game/screens/FooterScreenTestSupport.h"

namespace {

using GameScene::GameState;
using GameScene::LegalController;
using P = LegalController::PageType;

// Adds the legal controller and its four documents to the shared fixture. Both are rebuilt on
// every Reset.
class LegalPages : public FooterScreenTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        res = std::make_unique<FooterScreenTest::ResourceFolder>();
        res->Write("Text/Terms", "利用規約の本文");
        res->Write("Text/PrivacyPolicy", "プライバシーポリシーの本文");
        res->Write("Text/Terms_en", "Terms body");
        res->Write("Text/PrivacyPolicy_en", "Privacy body");

        Engine::GameObject& holder = Engine::GameObject::Create("LegalController");
        legal = &holder.AddComponent<LegalController>();
        legal->manager = manager;
        manager->LegalController = legal;
        legal->RectDialog = &MakeRect("RectDialog", &holder);
        legal->BtAgree = &Engine::GameObject::Create("BtAgree", legal->RectDialog->GetGameObject());
        legal->DialogScrollbar = &Engine::GameObject::Create("DialogScrollbar", holder)
                                      .AddComponent<Engine::Scrollbar>();
        legal->TextPrivacyPolicyList =
            MakeBlocks("TextPrivacyPolicyList", 3, legal->RectDialog->GetGameObject());
        // Starts hidden, so that finding it shown after the second agreement proves the flow
        // switched it on.
        ui->RectBackGroundColorAlpha->SetActive(false);
    }
    void TearDown() override {
        Fixture::TearDown();
        // The folder must go before SetUp makes the next one. Otherwise the new folder would save
        // the old one's root, and destroying the old one would then point the loader away from the
        // new.
        res.reset();
    }

    // What the game flow does 0.5 s after a first start.
    void ShowTerms() {
        // The state comes first, since an agree tap counts only in a legal state; PageActive alone
        // does not set it.
        SetState(GameState::Legal_Terms);
        legal->PageActive(true, P::Terms);
    }
    Engine::Vector2 Pos() const { return legal->RectDialog->AnchoredPosition(); }
    // A document's text lands in the first block, with a line break added at its end.
    std::string Page() const { return legal->TextPrivacyPolicyList[0]->GetText(); }
    bool DialogShown() const { return Shown(&legal->RectDialog->GetGameObject()); }

    std::unique_ptr<FooterScreenTest::ResourceFolder> res;
    LegalController* legal = nullptr;
};

// Japanese uses the files without a suffix, English the ones ending in "_en". French has no files
// of its own and gets the English text.
TEST_F(LegalPages, FirstStartAgreesToTermsThenPrivacyInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* terms;
        const char* privacy;
    };
    const Case cases[] = {
        {"en", "Terms body\n", "Privacy body\n"},
        {"fr", "Terms body\n", "Privacy body\n"},
        {"ja", "利用規約の本文\n", "プライバシーポリシーの本文\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Reset();
        // After Reset, because SetUp puts the language back to English.
        Engine::Host::SetLanguage(c.language);
        // Moved away from the top, so the value 1 below shows that opening a page scrolls it back.
        legal->DialogScrollbar->SetValue(0.3f);

        ShowTerms();
        EXPECT_TRUE(DialogShown());
        EXPECT_EQ(Pos(), LegalController::POS_HIDDEN);
        EXPECT_EQ(Page(), c.terms);
        EXPECT_FLOAT_EQ(legal->DialogScrollbar->Value(), 1.0f);
        EXPECT_TRUE(legal->IsAnime());
        Seconds(0.08f);
        EXPECT_EQ(Pos(), LegalController::POS_HIDDEN);  // the 0.1 s wait
        // 0.38 seconds after opening the page is under way, between the hidden and the shown
        // position. At 0.63 it has arrived.
        Seconds(0.3f);
        EXPECT_GT(Pos().y, -2000.0f);
        EXPECT_LT(Pos().y, 0.0f);
        Seconds(0.25f);
        EXPECT_EQ(Pos(), LegalController::POS_SHOWN);
        EXPECT_FALSE(legal->IsAnime());

        legal->TapBtAgree();
        // The slide out ends between 0.45 and 0.55 seconds after the tap. The state changes only
        // then, not at the tap.
        Seconds(0.45f);
        EXPECT_EQ(State(), GameState::Legal_Terms);  // still sliding out
        Seconds(0.1f);
        EXPECT_EQ(State(), GameState::Legal_PrivacyPolicy);
        EXPECT_EQ(Page(), c.privacy);
        Seconds(0.65f);
        EXPECT_EQ(Pos(), LegalController::POS_SHOWN);

        legal->TapBtAgree();
        Seconds(0.45f);
        // The agreement is stored when the second page has left, so it is still 0 during the
        // slide.
        EXPECT_EQ(prefs->LoadUserAgreeState(), 0);
        Seconds(0.1f);
        EXPECT_EQ(prefs->LoadUserAgreeState(), 1);
        EXPECT_EQ(State(), GameState::Wait);
        EXPECT_FALSE(DialogShown());
        EXPECT_TRUE(Shown(ui->RectBackGroundColorAlpha));

        int reports = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& r : Events("report")) reports += r["name"] == "RecieveLegalEnd";
        EXPECT_EQ(reports, 1);
        std::vector<std::string> pages;
        // Turns each event into the page name with "+" for opening or "-" for closing, so one list
        // checks both the pages and their order.
        for (const auto& d : Events("dialog"))
            if (d["name"] == "RectDialog")
                pages.push_back(d["page"].get<std::string>() + (d["open"] ? "+" : "-"));
        EXPECT_EQ(pages, (std::vector<std::string>{"Terms+", "Terms-", "PrivacyPolicy+",
                                                   "PrivacyPolicy-"}));
    }
}

TEST_F(LegalPages, TapsDuringASlideAreIgnored) {
    ShowTerms();
    Seconds(0.3f);
    legal->TapBtAgree();  // sliding in
    Seconds(1.0f);
    EXPECT_EQ(State(), GameState::Legal_Terms);
    EXPECT_EQ(Pos(), LegalController::POS_SHOWN);

    // Two quick taps advance one page only.
    legal->TapBtAgree();
    // Two frames later the page is already sliding out, so the second tap must be ignored.
    Frames(2);
    legal->TapBtAgree();
    // Long enough for the terms to leave, but not for the privacy page to finish coming in.
    Seconds(0.6f);
    EXPECT_EQ(State(), GameState::Legal_PrivacyPolicy);
    legal->TapBtAgree();  // the privacy page is still sliding in
    Seconds(1.5f);
    EXPECT_EQ(State(), GameState::Legal_PrivacyPolicy);
    EXPECT_EQ(prefs->LoadUserAgreeState(), 0);
    EXPECT_EQ(Pos(), LegalController::POS_SHOWN);
}

TEST_F(LegalPages, AgreeOutsideTheLegalStatesDoesNothing) {
    for (GameState s : {GameState::None, GameState::Wait, GameState::SettingsDialog}) {
        SCOPED_TRACE(GameScene::GameStateName(s));
        Reset();
        ShowTerms();
        Seconds(0.7f);
        // The page is fully in and the state is then changed under it, so only the state can be
        // what stops the tap.
        SetState(s);
        legal->TapBtAgree();
        Seconds(1.0f);
        EXPECT_EQ(State(), s);
        EXPECT_EQ(Pos(), LegalController::POS_SHOWN);
        EXPECT_FALSE(legal->IsAnime());
    }
}

// A missing document is logged, but the page still comes in: otherwise the first start
// could never be agreed to and the game would stay locked.
TEST_F(LegalPages, MissingDocumentStillShowsThePage) {
    struct Case {
        const char* file;
        P page;
    };
    const Case cases[] = {{"Text/Terms_en", P::Terms}, {"Text/PrivacyPolicy_en", P::PrivacyPolicy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Reset();
        // Reset has written all the documents again, so just this one is missing in each case.
        res->Remove(c.file);
        legal->PageActive(true, c.page);
        // Exactly one error. The count starts from zero in each case because SetUp clears the
        // logs.
        EXPECT_EQ(CountLogs(Engine::LogLevel::Error, "文字取得に失敗しました"), 1);
        Seconds(1.0f);
        EXPECT_EQ(Pos(), LegalController::POS_SHOWN);
        EXPECT_FALSE(legal->IsAnime());
        EXPECT_EQ(DialogEvents("RectDialog"), std::vector<bool>{true});
    }
}

TEST_F(LegalPages, HidingIsImmediate) {
    ShowTerms();
    Seconds(0.7f);
    legal->PageActive(false, P::Terms);
    // No time passes after the call: hiding skips the slide that an agree tap would start.
    EXPECT_FALSE(DialogShown());
    const auto events = DialogEvents("RectDialog");
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

}  // namespace
