#pragma once
// Root of a UI tree. Lays its children out in a reference resolution scaled to the
// screen, and converts between screen pixels and canvas units.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera;

class Canvas : public Component {
  public:
    Vector2 ReferenceResolution() const { return reference; }
    void SetReferenceResolution(Vector2 r) { reference = r; }
    // 0 = fit the width, 1 = fit the height, in between blends in log space.
    float MatchWidthOrHeight() const { return match; }
    void SetMatchWidthOrHeight(float m) { match = m; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int o) { sortingOrder = o; }
    // The camera that draws this canvas and its UI-layer 3D objects; nullptr = overlay.
    Camera* WorldCamera() const { return worldCamera; }
    void SetWorldCamera(Camera* c) { worldCamera = c; }

    float ScaleFactor() const;
    Vector2 CanvasSize() const;  // the root rectangle in canvas units
    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vector2 reference{1080, 1920};
    float match = 0.5f;
    int sortingOrder = 0;
    Camera* worldCamera = nullptr;
};

}  // namespace Engine
