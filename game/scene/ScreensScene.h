#pragma once
// Scene content of the HUD, the result dialog and the continue dialog: builds their
// panels, texts, images and buttons under the canvas and wires them to the controllers
// and the manager.
namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

void BuildScreensA(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& canvas);

}  // namespace GameScene
