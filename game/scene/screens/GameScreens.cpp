/*
 * Assembles the game's screens on one canvas inside a single BeginBuild and EndBuild pair.
 */
#include "engine/core/Scene.h"
#include "game/scene/screens/ScreenBuilders.h"
#include "game/screens/UiController.h"

namespace GameScene {

void BuildGameScreens(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& canvas) {
    scene.BeginBuild();
    UiController& ui = BuildHud(canvas, manager);
    // The HUD is built first because its controller must exist to receive the result dialog.
    ui.scoreDetailCtr = &BuildResultDialog(canvas, manager);
    BuildContinueDialog(canvas, manager);

    // The footer buttons and the tutorial lie under the dialogs.
    BuildTutorial(canvas, manager);
    BuildSettings(canvas, manager);
    BuildCatCollection(canvas, manager);
    BuildLegalPages(canvas, manager);
    scene.EndBuild();
}

}  // namespace GameScene
