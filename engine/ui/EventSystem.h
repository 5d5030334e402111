#pragma once
// Routes this frame's pointer and key events to the UI: the topmost hit element of
// the topmost canvas takes a press; buttons click on a release over them.
#include "engine/core/Math.h"

namespace Engine {

class GameObject;
class Button;
class Canvas;
class PointerArea;

class EventSystem {
  public:
    static void ProcessFrame();
    // The topmost object under a screen point that catches hits, or nullptr.
    static GameObject* Raycast(Vector2 screenPos);
    // A canvas takes hits while it is enabled (its OnEnable and OnDisable tell).
    static void CanvasEnabled(Canvas& canvas);
    static void CanvasDisabled(Canvas& canvas);
};

}  // namespace Engine
