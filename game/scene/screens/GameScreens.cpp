#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "game/scene/screens/ScreenBuilders.h"
#include "game/screens/TextLoadController.h"
#include "game/screens/UiController.h"

namespace GameScene {

void BuildGameScreens(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& canvas) {
    scene.BeginBuild();
    UiController& ui = BuildHud(canvas, manager);
    ui.scoreDetailCtr = &BuildResultDialog(canvas, manager);
    BuildContinueDialog(canvas, manager);

    const bool ja = Engine::Host::SystemLanguage() == TextLoadController::JAPANESE_LANGUAGE;
    // The footer buttons and the tutorial lie under the dialogs.
    BuildTutorial(canvas, manager, ja);
    BuildSettings(canvas, manager);
    BuildCatCollection(canvas, manager, ja);
    BuildLegalPages(canvas, manager, ja);
    scene.EndBuild();
}

}  // namespace GameScene
