#pragma once
// The game scene (build index 1): cameras, light, the playing field, every controller,
// the canvas with the full-screen tap area, and the screens' own objects; then the
// manager's references are wired to the scene's single instances.
namespace Engine {
class Scene;
}

namespace GameScene {
constexpr int GAME_SCENE_BUILD_INDEX = 1;
constexpr const char* GAME_SCENE_NAME = "GameScene";
}  // namespace GameScene

void BuildGameScene(Engine::Scene& scene);
// Registers BuildGameScene as build index 1.
void RegisterGameScene();
