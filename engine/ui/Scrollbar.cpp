/*
 * Keeps a scroll view's content offset and its scrollbar in step. ScrollRect moves the content and
 * passes the new position to the bar, whose handle is laid out in LateUpdate.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace Engine {

void Scrollbar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Returning on an unchanged value keeps a listener that sets the same value back from looping.
    if (v == value) return;
    value = v;
    if (onValueChanged) onValueChanged(value);
}

void Scrollbar::LateUpdate() {
    if (!handleRect) return;
    // Size 0.2 at value 0.5 puts the handle between 0.4 and 0.6 of the bar.
    const float share = std::clamp(size, 0.0f, 1.0f);
    const float bottom = value * (1.0f - share);
    handleRect->SetAnchors({0, bottom}, {1, bottom + share});
    handleRect->SetSizeDelta({0, 0});
    handleRect->SetAnchoredPosition({0, 0});
}

static float overflow(const ScrollRect& s) {
    if (!s.content || !s.viewport) return 0;
    return std::max(0.0f, s.content->CanvasRect().height - s.viewport->CanvasRect().height);
}

float ScrollRect::VerticalNormalizedPosition() const {
    float o = overflow(*this);
    if (o <= 0 || !content) return 1.0f;
    // Content hangs from the top of the viewport; y grows as it scrolls up.
    return 1.0f - std::clamp(content->AnchoredPosition().y / o, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    v = std::clamp(v, 0.0f, 1.0f);
    Vector2 p = content->AnchoredPosition();
    p.y = (1.0f - v) * overflow(*this);
    content->SetAnchoredPosition(p);
    if (verticalScrollbar) verticalScrollbar->SetValue(v);
}

void ScrollRect::ScrollBy(float units) {
    float o = overflow(*this);
    if (o <= 0) return;
    // With 400 units of overflow, scrolling 100 from the top gives 1 - 0.25 = 0.75.
    SetVerticalNormalizedPosition(VerticalNormalizedPosition() - units / o);
}

}  // namespace Engine
