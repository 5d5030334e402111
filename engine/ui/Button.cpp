#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Engine {

bool Button::CanClick() const {
    if (!IsActiveAndEnabled() || !interactable) return false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* g = t->GetGameObject().GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

bool Button::Click() {
    if (!CanClick()) return false;
    // A listener may change the listener list (rare); iterate by index.
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]();
    return true;
}

}  // namespace Engine
