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
    std::vector<Canvas*> canvases;
};

}  // namespace Engine
