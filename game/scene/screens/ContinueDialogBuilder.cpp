// The continue dialog: the score so far, the video offer with its countdown, the way out.
#include "game/scene/screens/ScreenBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/screens/FadeWithButton.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/ContinueController.h"
#include "game/screens/GameLabels.h"

namespace GameScene {

using namespace UiBuild;

// Builds the dialog hidden and links it both ways: the controller gets its widgets and the
// manager, and the manager gets the controller.
ContinueController& BuildContinueDialog(GameObject& canvas, GameSceneManager& manager) {
    // The controller stays awake for its countdown; the dialog itself is ContinueMain.
    GameObject& holder = Stretched("ContinueDialog", canvas);
    auto& dlg = holder.AddComponent<ContinueController>();
    dlg.manager = &manager;
    ContinueController* c = &dlg;

    GameObject& main = Stretched("ContinueMain", holder);
    AddImage(Stretched("ContinueBack", main), DIM, 0, true);
    GameObject& panel = UiObject("ContinuePanel", main, CENTER, {0, 40}, {880, 1040});
    AddImage(panel, PANEL, 48, true);

    dlg.textStagePassed = &Label("textStagePassed", panel, {0, 400}, {840, 120}, "", 80, INK, true);
    dlg.TextNowScore = &Label("TextNowScore", panel, {0, 210}, {840, 160}, "", 130, INK, true);
    dlg.TextBestScore = &Label("TextBestScore", panel, {0, 80}, {840, 70}, "", 50, INK);

    // Its image is tinted by the dialog (white, or faded offline); the caption and the
    // shadow fade with it.
    Engine::Image& yesShadow = ButtonShadow("BtYesShadow", panel, CENTER, {0, -40}, {580, 170});
    GameObject& yes = RoundButton(
        "BtYes", panel, CENTER, {0, -40}, {580, 170}, Color::White(), GameLabels::Get("Continue"),
        CONTINUE_BLUE, [c] { c->TapContinueYes(); }, DIALOG_CAPTION);
    // An object of its own over the whole button, so it can be switched without hiding the button
    // image or its caption.
    GameObject& tapArea = Stretched("BtYesTapArea", yes);
    AddImage(tapArea, Color::Clear());
    dlg.BtYesTapArea = &tapArea;
    // Sits on the panel because the button can be inactive, and the shadow still has to be hidden
    // then.
    auto& fade = panel.AddComponent<FadeWithButton>();
    fade.button = yes.GetComponent<Engine::Image>();
    // The caption is the button's child and disappears with it, so it only needs fading. The
    // shadow is a sibling and must be switched too. The label is looked up by name without a
    // check, so "BtYesLabel" has to match what RoundButton creates.
    fade.followers = {{yes.FindChild("BtYesLabel")->GetComponent<Engine::Text>(), 1, false},
                      {&yesShadow, BUTTON_SHADOW.a, true}};
    // Button and shadow start hidden together, so no shadow stands alone before the first
    // LateUpdate.
    yes.SetActive(false);
    yesShadow.GetGameObject().SetActive(false);
    dlg.BtYes = &yes;
    // Being a child of the button, the meter is shown and hidden with it.
    dlg.matMeter = &Meter(yes, "ImgMeterBack", "ImgMeterMain", {0, -120}, {540, 30},
                          dlg.ImgMeterBack, dlg.ImgMeterMain);

    GameObject& no = RoundButton(
        "BtNo", panel, CENTER, {0, -360}, {400, 130}, NO_GREY, GameLabels::Get("NoThanks"),
        Color::White(), [c] { c->TapContinueNo(); }, DIALOG_CAPTION);
    no.SetActive(false);
    dlg.BtNo = &no;

    main.SetActive(false);
    dlg.ContinueMain = &main;
    manager.ContinueController = &dlg;
    return dlg;
}

}  // namespace GameScene
