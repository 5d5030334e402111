#pragma once
// A vertical scroll bar and a scrolling view over a tall content rectangle.
#include <functional>

#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

class Scrollbar : public Component {
  public:
    float Value() const { return value; }  // 1 = top, 0 = bottom
    void SetValue(float v);
    float size = 0.2f;  // visible share of the content, for the handle
    std::function<void(float)> onValueChanged;
    // The handle: laid over the bar's length as `size` of it, at `Value()` (top at 1).
    RectTransform* handleRect = nullptr;

    void LateUpdate() override;

  private:
    float value = 1.0f;
};

class ScrollRect : public Component {
  public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    float VerticalNormalizedPosition() const;  // 1 = top
    void SetVerticalNormalizedPosition(float v);
    // Scrolls by canvas units (positive = towards the end of the content).
    void ScrollBy(float canvasUnits);
};

}  // namespace Engine
