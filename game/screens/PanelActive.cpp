/*
 * Changes an object's own active flag and traces just real changes; a null panel is ignored, so
 * callers need no check.
 */
#include "game/screens/PanelActive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace GameScene {

void PanelActive(Engine::GameObject* panel, bool active) {
    if (!panel) return;
    if (panel->ActiveSelf() == active) return;
    panel->SetActive(active);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("dialog", {{"name", panel->Name()}, {"open", active}});
}

}  // namespace GameScene
