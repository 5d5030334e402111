#pragma once
// Anything drawn on a canvas: a colour, and whether it catches pointer hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Graphic : public Component {
  public:
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

  private:
    Color color = Color::White();
    bool raycastTarget = true;
};

// Fades and blocks a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace Engine
