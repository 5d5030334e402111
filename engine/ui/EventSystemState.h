#pragma once
// Internal to the engine: what the UI event system remembers between frames, owned by the
// Runtime.
#include <vector>

namespace Engine {

class Button;
class Canvas;
class GameObject;
class PointerArea;

struct EventSystemState {
    Button* pressedButton = nullptr;
    GameObject* pressedButtonObj = nullptr;
    PointerArea* pressedArea = nullptr;
    PointerArea* keyArea = nullptr;
    std::vector<Canvas*> enabledCanvases;  // in hierarchy order once sorted
    bool canvasesChanged = false;
    unsigned long canvasesSortedAt = 0;  // Transform::OrderVersion() of the last sort
    std::vector<Canvas*> canvases;       // this raycast's
};

}  // namespace Engine
