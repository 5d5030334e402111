/*
 * Turns a frame's input events into presses, releases and clicks on UI objects. A pointer press is
 * raycast to an object, then climbs its parents to a Button or, failing that, a PointerArea. The
 * target is kept in state owned by the Runtime, so the matching release, possibly frames later,
 * knows where to go. Canvases register as they are enabled; a raycast sorts that list when needed,
 * keeps those of the active scene and tests the rectangles below them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/HierarchyOrder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystemState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
using State = EventSystemState;
State& state() {
    return Runtime::Current().UiEvents();
}

// One group with blocksRaycasts off, on the object or an ancestor, is enough; a group further down
// cannot turn hits back on.
bool blocked(const GameObject& o) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (auto* g = t->GetGameObject().GetComponent<CanvasGroup>())
            if (!g->blocksRaycasts) return true;
    return false;
}

// Depth-first, children after parents: the last hit in draw order is on top.
void hitWalk(GameObject& o, Vector2 canvasPos, GameObject*& top) {
    // An inactive object hides its whole subtree from hits, while a disabled or non-catching
    // graphic is only passed over and its children are still tested.
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    auto* g = o.GetComponent<Graphic>();
    if (g && g->IsActiveAndEnabled() && g->RaycastTarget()) {
        if (auto* rt = o.GetComponent<RectTransform>())
            if (rt->CanvasRect().Contains(canvasPos) && !blocked(o)) top = &o;
    }
    for (size_t i = 0; i < o.GetTransform().Children().size(); ++i)
        hitWalk(o.GetTransform().Children()[i]->GetGameObject(), canvasPos, top);
}

// Starts at the object itself, so a hit on a label inside a button finds that button. A null
// object gives nullptr.
template <typename T>
T* handlerOf(GameObject* o) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (T* h = t->GetGameObject().GetComponent<T>()) return h;
    return nullptr;
}

// The active scene's enabled canvases in the order a walk of it finds them, the first canvas
// of each object only.
void collectCanvases(Scene& scene, State& s) {
    // Sorting is skipped while neither the list nor the hierarchy order has changed since the last
    // sort, as raycasts are far more frequent than either.
    if (s.canvasesChanged || s.canvasesSortedAt != Transform::OrderVersion()) {
        std::sort(s.enabledCanvases.begin(), s.enabledCanvases.end(),
                  [](const Canvas* a, const Canvas* b) {
                      return VisitedBefore(a->GetTransform(), b->GetTransform());
                  });
        s.canvasesChanged = false;
        s.canvasesSortedAt = Transform::OrderVersion();
    }
    s.canvases.clear();
    for (Canvas* c : s.enabledCanvases) {
        GameObject& o = c->GetGameObject();
        if (&o.GetScene() == &scene && c->IsActiveAndEnabled() && o.GetComponent<Canvas>() == c)
            s.canvases.push_back(c);
    }
}

// Sorting order plays no part here: the last eligible area in the scene walk wins.
PointerArea* topKeyArea(Scene& scene) {
    PointerArea* found = nullptr;
    scene.Walk([&](GameObject& o) {
        if (auto* a = o.GetComponent<PointerArea>())
            if (a->acceptsKeyFinger && a->IsActiveAndEnabled()) found = a;
    });
    return found;
}
}  // namespace

GameObject* EventSystem::Raycast(Vector2 screenPos) {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return nullptr;
    State& s = state();
    collectCanvases(*scene, s);
    GameObject* best = nullptr;
    int bestOrder = -1 << 30;
    for (Canvas* c : s.canvases) {
        GameObject* top = nullptr;
        hitWalk(c->GetGameObject(), c->ScreenToCanvas(screenPos), top);
        // With >=, a later canvas wins a tie: of two canvases at order 0, the second in hierarchy
        // order takes the hit.
        if (top && c->SortingOrder() >= bestOrder) {
            best = top;
            bestOrder = c->SortingOrder();
        }
    }
    return best;
}

void EventSystem::CanvasEnabled(Canvas& canvas) {
    State& s = state();
    if (s.enabledCanvases.capacity() < 8) {
        s.enabledCanvases.reserve(8);
        s.canvases.reserve(8);
    }
    s.enabledCanvases.push_back(&canvas);
    s.canvasesChanged = true;
}

// Erasing keeps the remaining canvases in order, so no new sort is requested.
void EventSystem::CanvasDisabled(Canvas& canvas) {
    State& s = state();
    auto& list = s.enabledCanvases;
    list.erase(std::remove(list.begin(), list.end(), &canvas), list.end());  // keeps the order
}

void EventSystem::ProcessFrame() {
    State& s = state();
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    for (int i = 0; i < Input::EventCount(); ++i) {
        const Input::Event& e = Input::GetEvent(i);
        switch (e.kind) {
            case Input::Event::Kind::PointerDown: {
                GameObject* hit = Raycast(e.position);
                s.pressedButton = handlerOf<Button>(hit);
                s.pressedButtonObj = s.pressedButton ? &s.pressedButton->GetGameObject() : nullptr;
                // A Button anywhere up the chain takes the press, even when a PointerArea lies
                // nearer to the hit object.
                s.pressedArea = s.pressedButton ? nullptr : handlerOf<PointerArea>(hit);
                if (s.pressedArea && s.pressedArea->IsActiveAndEnabled() &&
                    s.pressedArea->onPointerDown)
                    s.pressedArea->onPointerDown();
                break;
            }
            case Input::Event::Kind::PointerUp: {
                if (s.pressedButton) {
                    GameObject* hit = Raycast(e.position);
                    // The release must lead back to the pressed button: pressing one and releasing
                    // over another clicks neither. Click() then checks again that the button is
                    // active and interactable.
                    if (handlerOf<Button>(hit) == s.pressedButton) s.pressedButton->Click();
                }
                // No raycast here, so the area gets its release even when the pointer has left it.
                if (s.pressedArea && s.pressedArea->onPointerUp) s.pressedArea->onPointerUp();
                s.pressedButton = nullptr;
                s.pressedButtonObj = nullptr;
                s.pressedArea = nullptr;
                break;
            }
            case Input::Event::Kind::KeyDown:
                if (e.key == Key::Space) {
                    // The area is remembered so that the Space release reaches it even if another
                    // area has become topmost meanwhile.
                    s.keyArea = topKeyArea(*scene);
                    if (s.keyArea && s.keyArea->onPointerDown) s.keyArea->onPointerDown();
                }
                break;
            case Input::Event::Kind::KeyUp:
                if (e.key == Key::Space && s.keyArea) {
                    if (s.keyArea->onPointerUp) s.keyArea->onPointerUp();
                    s.keyArea = nullptr;
                }
                break;
        }
    }
}

}  // namespace Engine
