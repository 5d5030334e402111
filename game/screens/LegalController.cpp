/*
 * Shows two documents one after the other in a single dialog object. PageActive fills the dialog
 * below the screen and slides it up; TapBtAgree slides it down through PageFrameOut, whose action
 * opens the next page or tells the manager that all is agreed. The manager's game state, not
 * shownPage, decides which step a tap means. isAnime is set during both slides and blocks taps.
 */
#include "game/screens/LegalController.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/TextLoadController.h"

namespace GameScene {

const char* PageTypeName(LegalController::PageType type) {
    switch (type) {
        case LegalController::PageType::Terms:
            return "Terms";
        case LegalController::PageType::PrivacyPolicy:
            return "PrivacyPolicy";
    }
    return "";
}

void LegalController::PageActive(bool isActive, PageType pType) {
    if (!RectDialog) return;
    Engine::GameObject& dialog = RectDialog->GetGameObject();
    if (!isActive) {
        dialog.SetActive(false);
        traceDialog(false);
        return;
    }
    dialog.SetActive(true);
    // A page that slid out or was left on screen starts from the hidden position again.
    RectDialog->SetAnchoredPosition(POS_HIDDEN);

    std::string document;
    if (pType == PageType::Terms)
        document = TextLoadController::LoadText(TextLoadController::TextType::Terms);
    else if (pType == PageType::PrivacyPolicy)
        document = TextLoadController::LoadText(TextLoadController::TextType::PrivacyPolicy);
    if (document.empty()) {
        // A page that never slides in would lock the player out of the game for good.
        Engine::Log::Error(LOAD_FAILED_LOG);
        document = "文書を読み込めませんでした。\nThe document could not be loaded.";
    }
    setDocument(document);
    if (DialogScrollbar) DialogScrollbar->SetValue(1.0f);

    // Set before the trace, which reports shownPage.
    shownPage = pType;
    traceDialog(true);
    // Taps are ignored for the wait and the slide together, 0.1 + 0.5 = 0.6 seconds.
    isAnime = true;
    seq.Kill();
    seq = Engine::Sequence::Create()
              .AppendInterval(SLIDE_IN_WAIT)
              .Append(Engine::Tweens::AnchorPos(*RectDialog, POS_SHOWN, SLIDE_TIME)
                          .SetEase(Engine::Ease::OutCubic))
              .AppendCallback([this] { isAnime = false; });
}

// Moves the dialog away but leaves its object active. Without RectDialog nothing happens and
// `action` is not called.
void LegalController::PageFrameOut(std::function<void()> action) {
    if (!RectDialog) return;
    isAnime = true;
    seq.Kill();
    seq = Engine::Sequence::Create()
              .Append(Engine::Tweens::AnchorPos(*RectDialog, POS_HIDDEN, SLIDE_TIME)
                          .SetEase(Engine::Ease::OutCubic))
              .AppendCallback([this, action = std::move(action)] {
                  // isAnime is cleared and the closing traced before the action runs, because the
                  // action may open the next page, which sets isAnime and shownPage anew.
                  isAnime = false;
                  traceDialog(false);
                  if (action) action();
              });
}

void LegalController::TapBtAgree() {
    if (isAnime || !manager) return;
    switch (manager->NowGameState()) {
        case GameState::Legal_Terms:
            PageFrameOut([this] {
                // The state changes before the page opens, so the next tap on agree is taken as
                // consent to the privacy policy.
                manager->GameStateChange(GameState::Legal_PrivacyPolicy);
                PageActive(true, PageType::PrivacyPolicy);
            });
            break;
        case GameState::Legal_PrivacyPolicy:
            PageFrameOut([this] { manager->RecieveLegalEnd(); });
            break;
        default:
            break;
    }
}

// Both documents are spread over the same text list, whatever its name says.
void LegalController::setDocument(std::string_view document) {
    TextLoadController::PageDocument(document, TextPrivacyPolicyList);
}

void LegalController::traceDialog(bool open) {
    if (pageOnScreen == open) return;
    // Tracked even while tracing is off, so that the open state is right if it is turned on later.
    pageOnScreen = open;
    if (!Engine::Trace::Enabled() || !RectDialog) return;
    Engine::Trace::Emit("dialog", {{"name", RectDialog->GetGameObject().Name()},
                                   {"open", open},
                                   {"page", PageTypeName(shownPage)}});
}

void LegalController::OnDestroy() {
    seq.Kill();
}

}  // namespace GameScene
