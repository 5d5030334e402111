/*
 * Copies a shared material on first writable access, so later edits stay with this renderer.
 */
#include "engine/render/MeshRenderer.h"

namespace Engine {

Material& MeshRenderer::GetMaterial() {
    if (!material) material = std::make_shared<Engine::Material>();
    if (!ownsMaterial) {
        material = std::make_shared<Engine::Material>(*material);
        ownsMaterial = true;
    }
    return *material;
}

}  // namespace Engine
