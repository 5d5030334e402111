#pragma once
// Layout of a UI object inside its parent's rectangle, in canvas units (y up).
// The object's Transform carries its scale and rotation; this carries the rest.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
  public:
    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 p) { pivot = p; }
    // Offset of the pivot from the anchor reference point.
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { anchoredPosition = p; }
    // Size beyond the anchors' span (the full size when both anchors coincide).
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 s) { sizeDelta = s; }

    // Stretches over the whole parent.
    void StretchFull() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
        pivot = {0.5f, 0.5f};
    }

    // Unscaled rectangle in the parent's space, relative to the parent's lower-left corner.
    Rect LocalRect(const Rect& parentRect) const;
    // Rectangle in canvas space, with the scale of this object and its parents applied
    // about each pivot; rotation is ignored for layout and hit tests.
    Rect CanvasRect() const;
    // Pivot point in canvas space.
    Vector2 CanvasPivot() const;
    // Moves the object so its pivot lands on a canvas point.
    void SetCanvasPivot(Vector2 canvasPoint);

  private:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
};

}  // namespace Engine
