// The result dialog: the clear title, the coins won, the coin bonus, the next cat.
#include "game/scene/screens/ScreenBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/screens/FadeWithButton.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/GameLabels.h"
#include "game/screens/ScoreDetailController.h"

namespace GameScene {

using namespace UiBuild;

namespace {

// The preview cell of the next cat (drawn like a cell of the collection).
CatPartsController& buildNextCatCell(GameObject& parent) {
    // Uses the same controller as the collection's cells but has no button and no new mark, so it
    // cannot be tapped and ObjTextNew is not assigned here.
    GameObject& cell = UiObject("nextCatController", parent, CENTER, {0, -25}, {200, 260});
    auto& ctr = cell.AddComponent<CatPartsController>();
    ctr.ImgBack = &AddImage(Stretched("ImgBack", cell), {0.79f, 0.79f, 0.79f, 1}, 24);
    ctr.ImgHead =
        &AddImage(UiObject("ImgHead", cell, TOP, {0, -28}, {200, 56}), {0, 0.5f, 0, 1}, 24);
    ctr.TextNameAndPrice = &AddText(UiObject("TextNameAndPrice", cell, TOP, {0, -28}, {190, 56}),
                                    "", 34, Color::White(), true);
    ctr.ImgCat = &AddImage(UiObject("ImgCat", cell, CENTER, {0, -25}, {160, 160}), Color::White());
    ctr.ImgCat->preserveAspect = true;
    GameObject& frame = Stretched("ImgFrame", cell);
    AddImage(frame, {1, 0.85f, 0.3f, 1}, 24);
    // The controller still gets a frame object, though it starts hidden.
    frame.SetActive(false);
    ctr.ImgFrame = &frame;
    return ctr;
}

}  // namespace

// Returns the controller and does not register it with the manager; BuildGameScreens passes it to
// the HUD's controller.
ScoreDetailController& BuildResultDialog(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = Stretched("ScoreDetail", canvas);
    auto& dlg = root.AddComponent<ScoreDetailController>();
    dlg.manager = &manager;
    ScoreDetailController* d = &dlg;
    // Stretched over the whole root, so it dims everything behind the panel and not just the
    // panel's area.
    AddImage(Stretched("ScoreDetailBack", root), DIM, 0, true);
    GameObject& panel = UiObject("ScoreDetailPanel", root, CENTER, {0, 40}, {900, 1200});
    AddImage(panel, PANEL, 48, true);

    dlg.TextStageClear = &Label("TextStageClear", panel, {0, 480}, {860, 120}, "", 76, INK, true);
    dlg.TextPercent = &Label("TextPercent", panel, {0, 350}, {860, 90}, "", 56, INK);
    AddImage(UiObject("ImgGetCoinIcon", panel, CENTER, {-150, 210}, {100, 100}), COIN_GOLD, 50);
    dlg.TextGetCoin = &Label("TextGetCoin", panel, {70, 210}, {300, 130}, "", 96, INK, true);
    dlg.TextGetCoin->alignment = Engine::TextAnchor::MiddleLeft;

    // The coin bonus: the button over its countdown meter. With the next cat beside it the
    // two stand 250 apart, so each keeps within its half.
    GameObject& starMeter = UiObject("StarMeter", panel, CENTER, {0, -60}, {290, 300});
    Engine::Image& bonusShadow =
        ButtonShadow("ImgBonusBtShadow", starMeter, CENTER, {0, 45}, {280, 150});
    GameObject& bonusImg = UiObject("ImgBonusBt", starMeter, CENTER, {0, 45}, {280, 150});
    dlg.ImgBonusBt = &AddImage(bonusImg, Color::White(), 75);
    Engine::Text& bonusLabel = AddText(Stretched("ImgBonusBtLabel", bonusImg),
                                       GameLabels::Get("CoinX2"), 50, ACCENT_PINK, true);
    // Placed on the group because it has to reach both the button image and the shadow beside it.
    auto& fade = starMeter.AddComponent<FadeWithButton>();
    fade.button = dlg.ImgBonusBt;
    // Neither follower is switched here, unlike the shadow in the continue dialog: the caption is
    // the button's child, and the shadow is hidden together with StarMeter. Only the alpha is
    // passed on.
    fade.followers = {{&bonusLabel, 1, false}, {&bonusShadow, BUTTON_SHADOW.a, false}};
    // The tap area is separate from the visible image, so taps can be turned off while the button
    // stays on screen.
    GameObject& bonusTap = Stretched("BtBonusTap", bonusImg);
    AddImage(bonusTap, Color::Clear(), 0, true);
    bonusTap.AddComponent<Engine::Button>().AddListener([d] { d->BtCoinupTap(); });
    dlg.BtBonusTap = &bonusTap;
    dlg.MatPercent = &Meter(starMeter, "ImgMetarBack", "ImgMetarMain", {0, -95}, {280, 30},
                            dlg.ImgMetarBack, dlg.ImgMetarMain);
    // Has to come after Meter, which receives this pointer to fill in; before that there is no
    // image to colour.
    dlg.ImgMetarBack->SetColor({0.9f, 0.9f, 0.92f, 1});
    starMeter.SetActive(false);
    dlg.StarMeter = &starMeter;

    GameObject& nextCat = UiObject("ObjNextCat", panel, CENTER, {150, -100}, {200, 330});
    Label("TextNextCat", nextCat, {0, 145}, {200, 50}, GameLabels::Get("NextCat"), 36, INK, true);
    dlg.nextCatController = &buildNextCatCell(nextCat);
    // The preview starts hidden with its caption and cell, as both are children of this object.
    nextCat.SetActive(false);
    dlg.ObjNextCat = &nextCat;

    GameObject& play = RoundButton(
        "BtPlay", panel, CENTER, {0, -470}, {480, 150}, PLAY_GREEN, GameLabels::Get("Play"),
        Color::White(), [d] { d->BtStartTap(); }, DIALOG_CAPTION);
    // Starts hidden like the bonus and the next cat, so an opened dialog shows only its title,
    // percentage and coins until these are switched on.
    play.SetActive(false);
    dlg.BtPlay = &play;

    // The controller sits on this root and sleeps with it, unlike in the continue dialog, where
    // only an inner object is hidden. The root has to be activated before the controller gets any
    // updates.
    root.SetActive(false);
    return dlg;
}

}  // namespace GameScene
