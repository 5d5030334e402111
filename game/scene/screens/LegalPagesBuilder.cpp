// The legal pages: one page that shows each document in turn, with its agree button.
#include "game/scene/screens/ScreenBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/screens/DocumentView.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/GameLabels.h"
#include "game/screens/LegalController.h"

namespace GameScene {

using namespace UiBuild;

// One page serves all the documents: the controller gets the text blocks, the scroll bar and the
// agree button, and reuses them for each document.
void BuildLegalPages(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = Stretched("LegalController", canvas);
    auto& legal = root.AddComponent<LegalController>();
    legal.manager = &manager;
    LegalController* l = &legal;

    // Built at the controller's own hidden position, so the page starts where the controller
    // expects a closed page to be.
    GameObject& page =
        UiObject("RectDialog", root, CENTER, LegalController::POS_HIDDEN, {1000, 1760});
    AddImage(page, PANEL, 48, true);
    AddText(UiObject("TextLegalLead", page, TOP, {0, -70}, {920, 90}), GameLabels::Get("LegalLead"),
            44, INK, true);
    // The view itself is a local value, but its pointers refer to components in the scene and stay
    // usable after it is gone.
    DocumentView view = BuildDocumentView(page, "BtLegal", {0, 30}, {920, 1340});
    legal.TextPrivacyPolicyList = view.blocks;
    legal.DialogScrollbar = view.bar;
    legal.BtAgree =
        &RoundButton("BtAgree", page, BOTTOM, {-160, 90}, {440, 130}, PLAY_GREEN,
                     GameLabels::Get("Agree"), Color::White(), [l] { l->TapBtAgree(); });
    // Only the page is switched off; the root with the controller stays active.
    page.SetActive(false);
    legal.RectDialog = &RectOf(page);

    manager.LegalController = &legal;
}

}  // namespace GameScene
