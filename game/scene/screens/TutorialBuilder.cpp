// The tutorial: the help button and the how-to-play panel.
#include "game/scene/screens/ScreenBuilders.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/GameLabels.h"
#include "game/screens/TutorialController.h"

namespace GameScene {

using namespace UiBuild;

// Builds the help button and the how-to-play panel under one stretched root, then gives both to
// the TutorialController. The controller receives the button as a rect but the panel as an object,
// since the panel is to be switched on and off.
void BuildTutorial(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = Stretched("TutorialController", canvas);
    auto& tut = root.AddComponent<TutorialController>();
    tut.manager = &manager;
    TutorialController* t = &tut;

    GameObject& help = RoundButton("RectBtHelp", root, BOTTOM_RIGHT, {-110, 130}, {160, 160},
                                   FOOTER_BT, "?", INK, [t] { t->BtTap(); });
    // Width and height both take the controller's own constant, so the starting size follows any
    // change made there.
    help.GetTransform().SetLocalScale(
        {TutorialController::BT_IN_SCALE, TutorialController::BT_IN_SCALE, 1});
    tut.RectBtHelp = &RectOf(help);

    // Over the play area, without catching touches: the first touch of the play closes it.
    GameObject& panel = UiObject("RectTextTutorial", root, CENTER, {0, 180}, {900, 640});
    // The touch argument is left at its default of false. Texts never catch touches either, so the
    // whole panel lets them through.
    AddImage(panel, {1, 1, 1, 0.92f}, 48);
    AddText(UiObject("TextTutorialTitle", panel, TOP, {0, -80}, {860, 100}),
            GameLabels::Get("HowToPlay"), 60, ACCENT_PINK, true);
    const char* const lines[] = {"TutorialStep1", "TutorialStep2", "TutorialStep3",
                                 "TutorialPerfect"};
    // The lines stand 100 apart, at y = -200, -300, -400 and -500. Index 3 is the closing remark,
    // set in bold pink and centred, while the steps before it are left-aligned; adding a step
    // means changing the loop bound and each test for 3.
    for (int i = 0; i < 4; ++i) {
        Engine::Text& line =
            AddText(UiObject("TextTutorialLine_" + std::to_string(i), panel, TOP,
                             {0, -200.0f - static_cast<float>(i) * 100.0f}, {820, 90}),
                    GameLabels::Get(lines[i]), 40, i == 3 ? ACCENT_PINK : INK, i == 3);
        line.alignment = i == 3 ? Engine::TextAnchor::MiddleCenter : Engine::TextAnchor::MiddleLeft;
    }
    // Hidden until the controller shows it; the help button stays visible.
    panel.SetActive(false);
    tut.RectTextTutorial = &panel;

    manager.TutorialController = &tut;
}

}  // namespace GameScene
