#pragma once
// The scene content of each screen laid over the playing field: its panels, texts, images and
// buttons under the canvas, wired to its controller and the manager.
namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace GameScene {

class ContinueController;
class GameSceneManager;
class ScoreDetailController;
class UiController;

// Every screen, in drawing order: the HUD under the dialogs, the legal page over everything.
void BuildGameScreens(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& canvas);

UiController& BuildHud(Engine::GameObject& canvas, GameSceneManager& manager);
ScoreDetailController& BuildResultDialog(Engine::GameObject& canvas, GameSceneManager& manager);
ContinueController& BuildContinueDialog(Engine::GameObject& canvas, GameSceneManager& manager);
// `ja`: the captions in Japanese (the system language), otherwise in English.
void BuildTutorial(Engine::GameObject& canvas, GameSceneManager& manager);
void BuildSettings(Engine::GameObject& canvas, GameSceneManager& manager);
void BuildCatCollection(Engine::GameObject& canvas, GameSceneManager& manager);
void BuildLegalPages(Engine::GameObject& canvas, GameSceneManager& manager);

}  // namespace GameScene
