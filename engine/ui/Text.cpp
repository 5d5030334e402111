/*
 * Stores new text and traces it; setting the same text again does nothing, so traces show changes
 * only.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace Engine {

void Text::SetText(std::string_view t) {
    if (t == text) return;
    text.assign(t.data(), t.size());
    if (Trace::Enabled()) Trace::Emit("text", {{"name", GetGameObject().Name()}, {"text", text}});
}

}  // namespace Engine
