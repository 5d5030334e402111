/*
 * Runs the cat collection: which cats are owned, which can be bought, which is worn, and the
 * dialog and footer button that show it. Ownership is a single number, the highest cat bought, so
 * cats are sold strictly in order and only the next one can be on sale. Init must come first,
 * because it builds the records that the list, the purchase and the equip all index by cat id.
 * Cells report taps to RecieveCatBuy or RecieveCatEquip, which save the choice, redraw the cells
 * and renew the player's figure. Coins, game state and saved values belong to the manager, and
 * most steps are skipped when it or one of its parts is absent.
 */
#include "game/screens/CatSelectController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/analytics/AppFirebaseClient.h"
#include "game/app/SoundController.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/PlayerController.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/PanelActive.h"
#include "game/screens/UiController.h"

namespace GameScene {

using AppNativeSDKClient::AppFirebaseClient;

// Needs `CatParts` to be filled already, since CreateCatData sizes the records by it. Without
// saved prefs, `equipCatId` keeps the value it had.
void CatSelectController::Init() {
    CreateCatData();
    if (manager && manager->TestPlayerPrefs)
        equipCatId = manager->TestPlayerPrefs->LoadUserEquipCatId();
}

void CatSelectController::CreateCatData() {
    // Runs once: a second pass would append duplicate records and break the rule that a cat's id
    // equals its index.
    if (!CatData.empty()) {
        Engine::Log::Warning("既に作成済み");
        return;
    }
    // Only ids with both a cell slot and a table entry get a record. A null cell still gets one,
    // so the ids after it don't shift.
    const size_t n = std::min(CatParts.size(), CAT_TABLE.size());
    CatData.reserve(CAT_TABLE.size());
    for (size_t i = 0; i < n; ++i) {
        GameScene::CatData rec{static_cast<int32_t>(i), CAT_TABLE[i].name, CAT_TABLE[i].price};
        // The cell copies the record before the next line moves it away; the other way round it
        // could receive an empty name.
        if (CatParts[i]) CatParts[i]->Init(rec, this);
        CatData.push_back(std::move(rec));
    }
}

int32_t CatSelectController::LastBoughtCatOf(int32_t stored) {
    // Negative reads as 0; past the last cat every cat is owned, as at the last cat.
    return std::clamp(stored, 0, CAT_NUM - 1);
}

// Reads the prefs on each call, so a purchase shows up at the next redraw. Without prefs the
// answer is 0, meaning that cat 0 counts as owned.
int32_t CatSelectController::lastBoughtCatId() const {
    return LastBoughtCatOf(
        manager && manager->TestPlayerPrefs ? manager->TestPlayerPrefs->LoadUserTakeCatNum() : 0);
}

int32_t CatSelectController::haveCoinNum() const {
    return manager ? manager->HaveCoinNum() : 0;
}

bool CatSelectController::isNextCatBuy(int32_t nowTakeCatNum, int32_t takeCoin) const {
    const int32_t cells = static_cast<int32_t>(CatData.size());
    // False when no cat follows. With 5 cells, 3 looks at the price of cat 4, while 4 has nothing
    // left to buy; an empty list gives -1 on the right, so each number is refused.
    if (nowTakeCatNum < 0 || nowTakeCatNum >= cells - 1) return false;
    // Having exactly the price is enough.
    return takeCoin >= CatData[static_cast<size_t>(nowTakeCatNum) + 1].Price;
}

void CatSelectController::DisplayCatList() {
    const int32_t t = lastBoughtCatId();
    const bool buy = isNextCatBuy(t, haveCoinNum());
    const size_t n = std::min(CatParts.size(), CatData.size());
    for (size_t i = 0; i < n; ++i) {
        CatPartsController* cell = CatParts[i];
        if (!cell) continue;
        const int32_t id = static_cast<int32_t>(i);
        using D = CatPartsController::DisplayType;
        // Later tests override earlier ones. With t = 2, cat 1 equipped and enough coins, cells 0
        // and 2 become Take, 1 becomes Equip, 3 becomes Sale and the rest stay NotBuy; with too
        // few coins, cell 3 stays NotBuy as well.
        cell->StateRenew(D::NotBuy);
        if (id <= t) cell->StateRenew(D::Take);
        if (id == equipCatId) cell->StateRenew(D::Equip);
        if (id == t + 1 && buy) cell->StateRenew(D::Sale);
        cell->DisplayNenew();
    }
}

void CatSelectController::CheckNextCatBuy() {
    // Uses the same test as the Sale cell, so the badge on the button and the list agree.
    if (imgBuyActive) imgBuyActive->SetActive(isNextCatBuy(lastBoughtCatId(), haveCoinNum()));
}

void CatSelectController::DialogOpen() {
    PanelActive(CatSelectDialog, true);
    // Resets to the list each time, since the last visit may have ended on the picture of a newly
    // bought cat.
    PanelActive(rectCatList, true);
    PanelActive(rectGetCat, false);
    DisplayCatList();
    if (manager && manager->UiController)
        manager->UiController->FooterTrgActive(FooterBt::CatSelect);
}

void CatSelectController::DialogClose() {
    PanelActive(CatSelectDialog, false);
    if (manager && manager->UiController) manager->UiController->FooterAllApper();
}

void CatSelectController::TapBtCatDialogOpen() {
    // Only the waiting state may open the dialog, so a tap during play does nothing.
    if (!manager || manager->NowGameState() != GameState::Wait) return;
    const FooterBt active =
        manager->UiController ? manager->UiController->ActiveFooterBt() : FooterBt::None;
    // The settings or the tutorial can be active while the game state is still Wait, so they need
    // a test of their own.
    if (active == FooterBt::Setting || active == FooterBt::Tutorial) return;
    manager->CatSelectDialogOpen();
}

void CatSelectController::TapBtPlay() {
    // Closing sets the state to Wait, so only a dialog that is open may do it.
    if (!manager || manager->NowGameState() != GameState::CatSelectDialog) return;
    manager->CatSelectDialogClose();
}

void CatSelectController::BtCatDialogDispCtr(bool isDisp) {
    // Stops the opposite animation first. A hide still under way would otherwise reach its
    // callback and switch the button off after it had been shown again.
    seqBt.Kill();
    if (!BtDialogOpen) return;
    Engine::GameObject& bt = *BtDialogOpen;
    Engine::Transform& t = bt.GetTransform();
    if (isDisp) {
        // Made active before the scaling starts, because the end of the previous hide left it
        // inactive.
        bt.SetActive(true);
        CheckNextCatBuy();
        seqBt = Engine::Sequence::Create().Append(
            Engine::Tweens::Scale(t, {BT_IN_SCALE, BT_IN_SCALE, 1}, BT_IN_TIME)
                .SetEase(Engine::Ease::OutSine));
    } else {
        // The button goes inactive at the time BT_OUT_HIDE_AT within the sequence. The callback
        // refers to the button object itself, which is why OnDestroy has to kill a sequence that
        // is still running.
        seqBt = Engine::Sequence::Create()
                    .Append(Engine::Tweens::Scale(t, {BT_OUT_SCALE, BT_OUT_SCALE, 1}, BT_OUT_TIME)
                                .SetEase(Engine::Ease::InSine))
                    .InsertCallback(BT_OUT_HIDE_AT, [&bt] { bt.SetActive(false); });
    }
}

void CatSelectController::saveEquipCatId() {
    if (manager && manager->TestPlayerPrefs) manager->TestPlayerPrefs->SaveEquipCatId(equipCatId);
}

void CatSelectController::playerObjectRenew() {
    if (manager && manager->PlayerController)
        manager->PlayerController->PlayerObjectRenew(equipCatId);
}

void CatSelectController::RecieveCatBuy(int32_t catId) {
    if (catId < 0 || static_cast<size_t>(catId) >= CatData.size()) return;
    // Cat, equipped cat and coins reach the disk in one flush: a kill never leaves the cat
    // owned and unpaid.
    if (manager && manager->TestPlayerPrefs) {
        // The guard needs a name: it must live until buyCat has returned, and an unnamed temporary
        // would end on this very line, before anything was saved.
        const auto together = manager->TestPlayerPrefs->SaveTogether();
        buyCat(catId);
    } else {
        buyCat(catId);
    }
}

// Expects an id that RecieveCatBuy has already checked. Record, equipped cat and coins must all
// change before DisplayCatList, which reads all three to choose the states of the cells.
void CatSelectController::buyCat(int32_t catId) {
    const GameScene::CatData& cat = CatData[static_cast<size_t>(catId)];
    if (manager) manager->UserBuyCatIdRecord(catId);
    equipCatId = catId;
    saveEquipCatId();
    // CatBuy is given the balance that remains, not the price: 120 coins and a price of 100 pass
    // 20.
    if (manager) manager->CatBuy(manager->HaveCoinNum() - cat.Price);
    DisplayCatList();
    playerObjectRenew();
    CatGetAnimeStart();
    AppFirebaseClient::LogEventSpendVirtualCurrency(
        cat.CatName, AppNativeSDKClient::VirtualCurrencyName::Star, cat.Price);
    // Buying also equips the cat, so the same event is sent as for a plain equip.
    AppFirebaseClient::LogEventSelectContent(AppNativeSDKClient::ContentType::EquippedCat,
                                             cat.CatName);
}

// Equips a cat without touching coins or ownership. The id is checked for range only; the cells
// offer this call just for cats in the Take state.
void CatSelectController::RecieveCatEquip(int32_t catId) {
    if (catId < 0 || static_cast<size_t>(catId) >= CatData.size()) return;
    equipCatId = catId;
    saveEquipCatId();
    DisplayCatList();
    playerObjectRenew();
    AppFirebaseClient::LogEventSelectContent(AppNativeSDKClient::ContentType::EquippedCat,
                                             CatData[static_cast<size_t>(catId)].CatName);
}

// Swaps the list for the picture of `equipCatId`, so the buyer must have set that beforehand.
void CatSelectController::CatGetAnimeStart() {
    PanelActive(rectCatList, false);
    PanelActive(rectGetCat, true);
    // A negative id would turn into a huge index when cast, so it falls back to cat 0; ids too
    // large are caught by the size tests below.
    const size_t id = static_cast<size_t>(std::max(equipCatId, 0));
    if (ImgGetCat) {
        if (id < ImgCatList.size()) ImgGetCat->SetSprite(ImgCatList[id]);
        // A punch still running from the last purchase would leave the picture scaled.
        punchGetCat.Kill(true);
        punchGetCat = Engine::Tweens::PunchScale(
            ImgGetCat->GetTransform(), {GET_CAT_PUNCH, GET_CAT_PUNCH, GET_CAT_PUNCH},
            GET_CAT_PUNCH_TIME, GET_CAT_PUNCH_VIBRATO, GET_CAT_PUNCH_ELASTICITY);
    }
    if (TextGetCatName && id < CatData.size()) TextGetCatName->SetText(CatData[id].CatName);
    if (manager && manager->SoundController)
        manager->SoundController->PlaySound(SoundController::SoundType::SE, GET_CAT_SOUND, 1.0f,
                                            0.5f);
}

// Both animations work on transforms of other objects, so they must not go on running after this
// component is gone.
void CatSelectController::OnDestroy() {
    seqBt.Kill();
    punchGetCat.Kill();
}

// Loads a mesh on first request and keeps it in `CatMesh`. A loader that returns null leaves the
// slot empty, so the next call tries again. The returned reference points into the vector and
// lasts only until that is resized.
const std::shared_ptr<Engine::Mesh>& CatSelectController::CatMeshOf(int catId) {
    // Gives an out-of-range id something lasting to refer to, as the function returns a reference.
    static const std::shared_ptr<Engine::Mesh> none;
    if (catId < 0 || static_cast<size_t>(catId) >= CatMesh.size()) return none;
    auto& mesh = CatMesh[static_cast<size_t>(catId)];
    if (!mesh && catMeshLoader) mesh = catMeshLoader(catId);
    return mesh;
}

}  // namespace GameScene
