/*
 * Converts between screen pixels and canvas units by one blended scale factor, and tells the event
 * system when the canvas can take hits.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void Canvas::OnEnable() {
    EventSystem::CanvasEnabled(*this);
}

void Canvas::OnDisable() {
    EventSystem::CanvasDisabled(*this);
}

// On a 2160x1920 screen with reference 1080x1920, lw is 1 and lh is 0, so match 0.5 gives 2^0.5,
// about 1.41.
float Canvas::ScaleFactor() const {
    float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    float lw = std::log2(sw / reference.x), lh = std::log2(sh / reference.y);
    return std::pow(2.0f, lw + (lh - lw) * match);
}

Vector2 Canvas::CanvasSize() const {
    float f = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / f, static_cast<float>(Screen::Height()) / f};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const {
    return p / ScaleFactor();
}
Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    return p * ScaleFactor();
}

}  // namespace Engine
