/*
 * Runs the help button of the footer and the how-to-play panel. Opening, by tap or through
 * FirstPlay, marks Tutorial as the active footer button, which hides the other buttons, and shows
 * the panel after a short delay. Closing goes through the UI controller's FooterAllApper, which
 * calls back into DispCtr here.
 */
#include "game/screens/TutorialController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/PanelActive.h"
#include "game/screens/UiController.h"

namespace GameScene {

void TutorialController::Start() {
    PanelActive(RectTextTutorial, false);
}

void TutorialController::FirstPlay() {
    if (manager && manager->UiController)
        manager->UiController->FooterTrgActive(FooterBt::Tutorial);
    textOpenLater();
    isActive = true;
}

void TutorialController::BtTap() {
    if (!manager || manager->NowGameState() != GameState::Wait) return;
    UiController* ui = manager->UiController;
    const FooterBt active = ui ? ui->ActiveFooterBt() : FooterBt::None;
    // A tap counts when no footer dialog is open or when the open one is this one; otherwise it
    // would interrupt another dialog.
    if (active != FooterBt::Tutorial && active != FooterBt::None) return;
    isActive = !isActive;
    if (!isActive) {
        // Showing the footer again also brings this button back in (DispCtr).
        if (ui) ui->FooterAllApper();
        // DispCtr has already done this when there is a UI controller. Repeating it closes the
        // panel without one too.
        seqText.Kill();
        PanelActive(RectTextTutorial, false);
    } else {
        if (ui) ui->FooterTrgActive(FooterBt::Tutorial);
        textOpenLater();
    }
}

// Showing and hiding both close the panel and cancel a pending opening, so the button starts over
// from the closed state either way.
void TutorialController::DispCtr(bool isDisp) {
    seqText.Kill();
    PanelActive(RectTextTutorial, false);
    isActive = false;
    seqBt.Kill();
    if (!RectBtHelp) return;
    Engine::GameObject& bt = RectBtHelp->GetGameObject();
    Engine::Transform& t = RectBtHelp->GetTransform();
    if (isDisp) {
        bt.SetActive(true);
        seqBt = Engine::Sequence::Create().Append(
            Engine::Tweens::Scale(t, {BT_IN_SCALE, BT_IN_SCALE, 1}, BT_IN_TIME)
                .SetEase(Engine::Ease::OutSine));
    } else {
        seqBt = Engine::Sequence::Create()
                    .Append(Engine::Tweens::Scale(t, {BT_OUT_SCALE, BT_OUT_SCALE, 1}, BT_OUT_TIME)
                                .SetEase(Engine::Ease::InSine))
                    .InsertCallback(BT_OUT_HIDE_AT, [&bt] { bt.SetActive(false); });
    }
}

// Skips the shrink but ends at the same scale, from which the next DispCtr(true) grows the button.
void TutorialController::BtQuickClose() {
    seqBt.Kill();
    if (!RectBtHelp) return;
    RectBtHelp->GetTransform().SetLocalScale({BT_OUT_SCALE, BT_OUT_SCALE, 1});
    RectBtHelp->GetGameObject().SetActive(false);
}

// The 0.25 s delay outlasts the 0.15 s shrink of the settings button. Killing the old sequence
// first keeps an earlier request from opening the panel.
void TutorialController::textOpenLater() {
    seqText.Kill();
    seqText = Engine::Sequence::Create().AppendInterval(TEXT_OPEN_DELAY).AppendCallback([this] {
        PanelActive(RectTextTutorial, true);
    });
}

void TutorialController::OnDestroy() {
    seqBt.Kill();
    seqText.Kill();
}

}  // namespace GameScene
