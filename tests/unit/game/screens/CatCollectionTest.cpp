/*
 * Checks the cat collection, where twelve cats are bought in order with coins and one owned cat is
 * worn. The fixture builds the controller, its dialog and one cell per cat by hand; Start then
 * stores the last bought cat, the equipped cat and the coins before Init reads them. Tests tap
 * cells or buttons and compare the cell states with coins, stored values, dialog visibility and
 * sounds. Ownership is one number: each cat up to the last bought id is owned, and only the next
 * one can be on sale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "tests/unit/game/screens/FooterScreenTestSupport.h"

namespace {

using GameScene::CatPartsController;
using GameScene::CatSelectController;
using GameScene::FooterBt;
using GameScene::GameState;
using D = CatPartsController::DisplayType;

// One letter per cell state, so a whole list reads as one string.
char Letter(D d) {
    // There is no default, so a compiler that warns about unhandled enum values points out a new
    // state. A value outside the enum gives '?', which matches no expected string.
    switch (d) {
        case D::Sale:
            return 'S';
        case D::NotBuy:
            return 'N';
        case D::Take:
            return 'T';
        case D::Equip:
            return 'E';
        case D::Next:
            return 'X';
    }
    return '?';
}

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xeb6100 gives 235/255, 97/255 and 0.
Engine::Color Html(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

// The tolerance forgives float rounding but is far below one 8-bit step of 1/255, about 0.0039, so
// a shade off by one still fails.
void ExpectColor(Engine::Color got, Engine::Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

class CatCollection : public FooterScreenTest::Fixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, because the manager wired in below comes from it.
        Fixture::SetUp();
        Engine::GameObject& holder = Engine::GameObject::Create("CatSelectController");
        cats = &holder.AddComponent<CatSelectController>();
        cats->manager = manager;
        // The link goes both ways: the controller works on the manager, and other code finds the
        // controller through it.
        manager->CatSelectController = cats;

        cats->CatSelectDialog = &Engine::GameObject::Create("CatSelectDialog", holder);
        // Starts hidden, so that a dialog seen later was really opened by the test.
        cats->CatSelectDialog->SetActive(false);
        cats->rectCatList = &Engine::GameObject::Create("rectCatList", *cats->CatSelectDialog);
        cats->rectGetCat = &Engine::GameObject::Create("rectGetCat", *cats->CatSelectDialog);
        cats->TextGetCatName = &Engine::GameObject::Create("TextGetCatName", *cats->rectGetCat)
                                    .AddComponent<Engine::Text>();
        cats->ImgGetCat = &Engine::GameObject::Create("ImgGetCat", *cats->rectGetCat)
                               .AddComponent<Engine::Image>();
        cats->BtDialogOpen = &Engine::GameObject::Create("BtDialogOpen", holder);
        cats->imgBuyActive = &Engine::GameObject::Create("imgBuyActive", *cats->BtDialogOpen);
        // Pictures and cells are added in the same order, so index i means cat i in both lists.
        // Picture names count from 1: cat 0 shows MyCat_1.
        for (int i = 0; i < CatSelectController::CAT_NUM; ++i) {
            cats->ImgCatList.push_back("Neko/Icon/MyCat_" + std::to_string(i + 1));
            Engine::GameObject& cell =
                Engine::GameObject::Create("CatParts_" + std::to_string(i), *cats->rectCatList);
            auto& c = cell.AddComponent<CatPartsController>();
            c.ImgFrame = &Engine::GameObject::Create("ImgFrame", cell);
            c.ImgHead = &Engine::GameObject::Create("ImgHead", cell).AddComponent<Engine::Image>();
            c.ImgBack = &Engine::GameObject::Create("ImgBack", cell).AddComponent<Engine::Image>();
            c.TextNameAndPrice =
                &Engine::GameObject::Create("TextNameAndPrice", cell).AddComponent<Engine::Text>();
            c.ObjTextNew = &Engine::GameObject::Create("ObjTextNew", cell);
            c.ImgCat = &Engine::GameObject::Create("ImgCat", cell).AddComponent<Engine::Image>();
            cats->CatParts.push_back(&c);
        }
    }

    // The stored purchase and equip, then the scene start's Init.
    void Start(int lastBought, int equipped, int coins) {
        // The stored values must be in place before Init, which builds the collection from them.
        // Wait is set last, since the open button works in no other state tried here.
        prefs->SaveTakeCatId(lastBought);
        prefs->SaveEquipCatId(equipped);
        SetCoins(coins);
        cats->Init();
        SetState(GameState::Wait);
    }
    // Cells are read in cat order, so "ESNN..." means cat 0 is worn, cat 1 is on sale and the rest
    // cannot be bought yet.
    std::string States() const {
        std::string s;
        for (const CatPartsController* c : cats->CatParts) s += Letter(c->NowState());
        return s;
    }
    void OpenDialog() {
        cats->TapBtCatDialogOpen();
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_EQ(State(), GameState::CatSelectDialog);
    }
    bool Badge() const { return Shown(cats->imgBuyActive); }
};

TEST_F(CatCollection, StatesBadgeAndLooksFromStoreAndCoins) {
    struct Case {
        const char* name;
        int lastBought, equipped, coins;
        const char* states;
        bool badge;
    };
    // The pairs sit on both sides of a price: the fifth cat costs 300, so 300 coins give S and a
    // badge, while 299 give N and none. With all twelve owned nothing is left to sell, however
    // many coins there are.
    const Case cases[] = {
        {"fresh install", 0, 0, 0, "ENNNNNNNNNNN", false},
        {"next cat just affordable", 0, 0, 50, "ESNNNNNNNNNN", true},
        {"one coin short", 0, 0, 49, "ENNNNNNNNNNN", false},
        {"four owned, fifth affordable", 3, 1, 300, "TETTSNNNNNNN", true},
        {"four owned, fifth one short", 3, 1, 299, "TETTNNNNNNNN", false},
        {"all twelve owned", 11, 5, 99999, "TTTTTETTTTTT", false},
        {"last one affordable", 10, 10, 2000, "TTTTTTTTTTES", true},
        {"negative stored purchase counts as cat 0", -3, 0, 50, "ESNNNNNNNNNN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(c.lastBought, c.equipped, c.coins);
        OpenDialog();
        EXPECT_EQ(States(), c.states);
        // Showing the open button is what refreshes the badge, so this has to come before the
        // badge is read.
        cats->BtCatDialogDispCtr(true);
        EXPECT_EQ(Badge(), c.badge);

        for (const CatPartsController* cell : cats->CatParts) {
            const auto& data = cell->CatData();
            SCOPED_TRACE(data.CatName);
            const D d = cell->NowState();
            const std::string price = "★" + std::to_string(data.Price);
            // Owned cats show their name, the others their price, such as "★50" for cat 1.
            const bool named = d == D::Take || d == D::Equip;
            EXPECT_EQ(cell->TextNameAndPrice->GetText(), named ? data.CatName : price);
            EXPECT_EQ(cell->TextNameAndPrice->GetColor(), Engine::Color::White());
            EXPECT_EQ(Shown(cell->ImgFrame), d == D::Equip);
            EXPECT_EQ(Shown(cell->ObjTextNew), d == D::Sale);
            // Take and Equip share one back colour; the head colour and the frame tell them apart.
            const unsigned back = d == D::Sale ? 0xc7c8ca : d == D::NotBuy ? 0x706e6f : 0xcacaca;
            const unsigned head = d == D::Sale     ? 0xeb6100
                                  : d == D::NotBuy ? 0x595758
                                  : d == D::Take   ? 0xae5b9f
                                                   : 0xd70050;
            ExpectColor(cell->ImgBack->GetColor(), Html(back));
            ExpectColor(cell->ImgHead->GetColor(), Html(head));
        }
    }
}

TEST_F(CatCollection, BuyingTheNextCatPaysEquipsAndAnnouncesIt) {
    // Sound is switched on because the sound effect of the purchase is counted below.
    sound->isSoundPlay = true;
    Start(0, 0, 120);
    OpenDialog();
    ASSERT_EQ(States(), "ESNNNNNNNNNN");
    Frames(1);

    // One tap on the cell on sale both buys and equips. The price of 50 comes off the 120 coins,
    // and the 70 left must agree in the manager and in the stored value.
    cats->CatParts[1]->TapWork();

    EXPECT_EQ(manager->HaveCoinNum(), 70);
    EXPECT_EQ(prefs->LoadUserHaveCoinNum(), 70);
    // Despite its name this returns the id of the last bought cat: it is 1 here although two cats
    // are owned.
    EXPECT_EQ(prefs->LoadUserTakeCatNum(), 1);
    EXPECT_EQ(manager->UserBuyCatId(), 1);
    EXPECT_EQ(prefs->LoadUserEquipCatId(), 1);
    EXPECT_EQ(cats->EquipCatId(), 1);
    // Cat 2 costs 100: not affordable with 70 left.
    EXPECT_EQ(States(), "TENNNNNNNNNN");
    EXPECT_EQ(cats->CatParts[1]->TextNameAndPrice->GetText(), "Orange");

    EXPECT_FALSE(Shown(cats->rectCatList));
    EXPECT_TRUE(Shown(cats->rectGetCat));
    EXPECT_EQ(cats->TextGetCatName->GetText(), "Orange");
    EXPECT_EQ(cats->ImgGetCat->Sprite(), "Neko/Icon/MyCat_2");
    EXPECT_EQ(CountSound("SE", "MyCat_clear"), 1);
    // The picture punches and settles back to its size.
    Seconds(0.25f);
    // Sampled at 0.25 s while the picture is still moving, and again at 0.65 s. The second check
    // is exact, so the animation must end on the original size and not just near it.
    EXPECT_NE(cats->ImgGetCat->GetTransform().LocalScale(), Engine::Vector3::One());
    Seconds(0.4f);
    EXPECT_EQ(cats->ImgGetCat->GetTransform().LocalScale(), Engine::Vector3::One());

    // Back to play: the open button returns without the badge.
    cats->TapBtPlay();
    EXPECT_EQ(State(), GameState::Wait);
    EXPECT_FALSE(Shown(cats->CatSelectDialog));
    // The button comes back with an animation, so some time has to pass before it is checked.
    Seconds(0.2f);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    EXPECT_FALSE(Badge());

    // Opening again shows the list, not the announcement.
    OpenDialog();
    EXPECT_TRUE(Shown(cats->rectCatList));
    EXPECT_FALSE(Shown(cats->rectGetCat));
}

TEST_F(CatCollection, EquippingAnOwnedCatKeepsTheCoins) {
    Start(3, 0, 40);
    OpenDialog();
    ASSERT_EQ(States(), "ETTTNNNNNNNN");
    // Tapping an owned cell only moves the E from cell 0 to cell 2. The last bought id stays 3,
    // and no announcement replaces the list.
    cats->CatParts[2]->TapWork();
    EXPECT_EQ(States(), "TTETNNNNNNNN");
    EXPECT_EQ(prefs->LoadUserEquipCatId(), 2);
    EXPECT_EQ(prefs->LoadUserTakeCatNum(), 3);
    EXPECT_EQ(manager->HaveCoinNum(), 40);
    EXPECT_TRUE(Shown(cats->rectCatList));
    EXPECT_FALSE(Shown(cats->rectGetCat));
}

TEST_F(CatCollection, TapsOnCellsThatOfferNothingChangeNothing) {
    struct Case {
        const char* name;
        int cell;
        bool preview;
    };
    const Case cases[] = {
        {"the equipped cell", 0, false},
        {"a cell not yet buyable", 2, false},
        {"a cell beyond the next one", 7, false},
        {"the result dialog's preview of the next cat", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(0, 0, 60);
        OpenDialog();
        CatPartsController* cell = cats->CatParts[static_cast<size_t>(c.cell)];
        if (c.preview) {
            // With 60 coins cell 1 is on sale at 50 and a tap would buy it, so the Next state
            // alone has to prevent that here.
            cell->StateRenew(D::Next);
            cell->DisplayNenew();
            EXPECT_EQ(cell->TextNameAndPrice->GetText(), "★50");
            ExpectColor(cell->ImgHead->GetColor(), Html(0x008000));
        }
        // Counting the events catches even a write that stores the value already there, which
        // comparing values would miss.
        const size_t prefsEvents = Events("prefs").size();
        cell->TapWork();
        EXPECT_EQ(Events("prefs").size(), prefsEvents);
        EXPECT_EQ(manager->HaveCoinNum(), 60);
        EXPECT_EQ(cats->EquipCatId(), 0);
        EXPECT_FALSE(Shown(cats->rectGetCat));
    }
}

TEST_F(CatCollection, OpenButtonOnlyWorksWhileWaitingWithNoOtherFooterDialog) {
    struct Case {
        const char* name;
        GameState state;
        FooterBt footer;
        bool opens;
    };
    // State and footer must both be free: three cases are refused for the game state alone, two
    // for another footer dialog alone.
    const Case cases[] = {
        {"waiting", GameState::Wait, FooterBt::None, true},
        {"road growing", GameState::RoadMaking, FooterBt::None, false},
        {"cat walking", GameState::PlayerMove, FooterBt::None, false},
        {"terms page", GameState::Legal_Terms, FooterBt::None, false},
        {"settings open", GameState::Wait, FooterBt::Setting, false},
        {"tutorial open", GameState::Wait, FooterBt::Tutorial, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(0, 0, 0);
        SetState(c.state);
        // Marking another footer button active is enough to stand for its open dialog, which this
        // fixture does not need to build.
        if (c.footer != FooterBt::None) ui->FooterTrgActive(c.footer);
        cats->TapBtCatDialogOpen();
        EXPECT_EQ(Shown(cats->CatSelectDialog), c.opens);
        // A refused tap must leave the state exactly as it was, not reset it to Wait.
        EXPECT_EQ(State(), c.opens ? GameState::CatSelectDialog : c.state);
        if (c.opens) {
            EXPECT_EQ(ui->ActiveFooterBt(), FooterBt::CatSelect);
            // Exactly one event, and it is true: the dialog was reported open once and not closed
            // again.
            EXPECT_EQ(DialogEvents("CatSelectDialog"), std::vector<bool>{true});
        }
    }
}

TEST_F(CatCollection, PlayButtonClosesOnlyAnOpenDialog) {
    Start(0, 0, 0);
    // With no dialog open, the play button must not do its usual return to Wait, which would cut
    // into the walk.
    SetState(GameState::PlayerMove);
    cats->TapBtPlay();
    EXPECT_EQ(State(), GameState::PlayerMove);
}

TEST_F(CatCollection, OpenButtonAnimation) {
    Start(0, 0, 50);
    Engine::Transform& t = cats->BtDialogOpen->GetTransform();
    cats->BtCatDialogDispCtr(false);
    // The button is still visible at 0.08 s and gone by 0.12 s, so the hiding falls between the
    // two samples.
    Seconds(0.08f);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    Seconds(0.04f);
    EXPECT_FALSE(Shown(cats->BtDialogOpen));
    Seconds(0.1f);
    EXPECT_NEAR(t.LocalScale().x, 0.4f, 1e-4f);

    // In again at once, with the badge refreshed; a put-away still pending must not hide it.
    cats->BtCatDialogDispCtr(false);
    cats->BtCatDialogDispCtr(true);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    EXPECT_TRUE(Badge());
    // Long enough for the earlier put-away, which hides the button within 0.12 s, to have fired if
    // it were still running.
    Seconds(0.3f);
    EXPECT_TRUE(Shown(cats->BtDialogOpen));
    // The button ends at 0.7 in x while z stays at 1, so the animation does not scale all axes
    // alike.
    EXPECT_NEAR(t.LocalScale().x, 0.7f, 1e-4f);
    EXPECT_NEAR(t.LocalScale().z, 1.0f, 1e-4f);
}

TEST_F(CatCollection, TableIsBuiltOnce) {
    Start(0, 0, 0);
    // Start has already run Init once. The second call must only log the warning and leave 12
    // entries, not append another 12.
    cats->Init();
    EXPECT_EQ(CountLogs(Engine::LogLevel::Warning, "既に作成済み"), 1);
    ASSERT_EQ(cats->CatData.size(), 12u);
    for (size_t i = 0; i < cats->CatData.size(); ++i) {
        // The cat id has to equal the index both in the table and in the cell, because tests and
        // cells address cats by position.
        EXPECT_EQ(cats->CatData[i].CID, static_cast<int>(i));
        EXPECT_EQ(cats->CatParts[i]->CatData().CID, static_cast<int>(i));
        EXPECT_EQ(cats->CatParts[i]->CatDialogManager(), cats);
    }
    EXPECT_EQ(cats->CatData[11].CatName, "Magic");
    EXPECT_EQ(cats->CatData[11].Price, 2000);
}

TEST_F(CatCollection, PicturesOnlyForKnownCats) {
    Start(0, 0, 0);
    CatPartsController* cell = cats->CatParts[0];
    cell->CatImgRenew(4);
    EXPECT_EQ(cell->ImgCat->Sprite(), "Neko/Icon/MyCat_5");
    // 12 is the first id past the end and -1 the last before the start. A refused id keeps the
    // picture set before instead of clearing it.
    for (int bad : {12, -1, 100}) {
        SCOPED_TRACE(bad);
        cell->CatImgRenew(bad);
        EXPECT_EQ(cell->ImgCat->Sprite(), "Neko/Icon/MyCat_5");
    }
    cell->ImgCat = nullptr;
    cell->CatImgRenew(1);  // a cell without a picture
}

TEST(CatPartsColor, HtmlColourStrings) {
    struct Case {
        const char* hex;
        Engine::Color want;
    };
    // Accepted are three, six or eight hex digits after '#', in either case: "#fff" doubles each
    // digit to ffffff, and the last pair of "#ff000080" is an alpha of 128/255. A missing '#',
    // five digits, a letter beyond f or no digits at all give Clear.
    const Case cases[] = {
        {"#c7c8ca", Html(0xc7c8ca)},
        {"#EB6100", Html(0xeb6100)},
        {"#000000", Engine::Color::Black()},
        {"#fff", Engine::Color::White()},
        {"#ff000080", {1, 0, 0, 128.0f / 255.0f}},
        {"c7c8ca", Engine::Color::Clear()},
        {"#c7c8c", Engine::Color::Clear()},
        {"#gg0000", Engine::Color::Clear()},
        {"", Engine::Color::Clear()},
        {"#", Engine::Color::Clear()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ExpectColor(CatPartsController::hexColorConvart(c.hex), c.want);
    }
}

}  // namespace
