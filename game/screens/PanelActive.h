#pragma once
// Shows or hides a dialog or panel and, when that changes it, writes the `dialog`
// trace event so scripts can follow what is on screen.
namespace Engine {
class GameObject;
}

namespace GameScene {

void PanelActive(Engine::GameObject* panel, bool active);

}  // namespace GameScene
