#pragma once
// Scene content of the app services: the sound manager, the sound and vibration switches
// (wired into the manager) and, in development builds, the FPS meter on the canvas.
namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

// `canvas` holds the FPS meter's text; without one the meter is left out.
void BuildAppServices(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject* canvas);

}  // namespace GameScene
