/*
 * Finds the scroll view under the pointer by walking the active scene and moves it by the wheel's
 * notches. The walk tests every object and keeps the last match, so it must not stop at the first
 * hit.
 */
#include "engine/platform/WheelScroll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace Engine {

bool WheelScroll::Scroll(Vector2 screenPos, float notches) {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene || notches == 0) return false;
    ScrollRect* top = nullptr;
    // Depth first in hierarchy order: a later hit is drawn above an earlier one.
    scene->Walk([&](GameObject& o) {
        auto* sr = o.GetComponent<ScrollRect>();
        if (!sr || !sr->IsActiveAndEnabled() || !o.ActiveInHierarchy() || !sr->content) return;
        const RectTransform* view = sr->viewport ? sr->viewport : o.GetComponent<RectTransform>();
        if (!view) return;
        const Canvas* canvas = nullptr;
        // The nearest canvas, on the object itself or above it, converts the screen point into the
        // units of the view's rectangle.
        for (Transform* t = &o.GetTransform(); t && !canvas; t = t->Parent())
            canvas = t->GetGameObject().GetComponent<Canvas>();
        if (!canvas) return;
        if (view->CanvasRect().Contains(canvas->ScreenToCanvas(screenPos))) top = sr;
    });
    if (!top) return false;
    // One notch away from the user becomes -120 canvas units.
    top->ScrollBy(-notches * UNITS_PER_NOTCH);
    return true;
}

}  // namespace Engine
