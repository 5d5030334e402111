#pragma once
// The mouse wheel over a scroll view scrolls it (the documents), as a finger would drag.
#include "engine/core/Math.h"

namespace Engine {

class WheelScroll {
  public:
    // Canvas units per wheel notch.
    static constexpr float UNITS_PER_NOTCH = 120.0f;
    // Scrolls the topmost shown scroll view whose viewport holds the screen point
    // (game-area pixels from the lower-left); `notches` > 0 is the wheel turned away from
    // the user, which moves towards the top. False when no view is there.
    static bool Scroll(Vector2 screenPos, float notches);
};

}  // namespace Engine
