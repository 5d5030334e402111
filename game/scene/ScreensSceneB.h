#pragma once
// Scene content of the cat collection, the settings dialog, the legal pages and the
// tutorial: builds their panels, texts, images and buttons under the canvas and wires them
// to their controllers and the manager.
namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

void BuildScreensB(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& canvas);

}  // namespace GameScene
