#pragma once
// Draws a mesh with a material. Each renderer owns its material, so a colour change
// on one block does not recolour the others.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component {
  public:
    MeshRenderer() : material(std::make_shared<Engine::Material>()) {}
    MeshRenderer(std::shared_ptr<Engine::Mesh> m, std::shared_ptr<Engine::Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    const std::shared_ptr<Engine::Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<Engine::Mesh> m) { mesh = std::move(m); }
    // This renderer's own material (copied from a shared one on first access).
    Engine::Material& GetMaterial();
    const Engine::Material& SharedMaterial() const { return *material; }
    void SetSharedMaterial(std::shared_ptr<Engine::Material> m) {
        material = std::move(m);
        ownsMaterial = false;
    }

    bool castShadow = false;
    bool receiveLight = true;
    // This renderer's own shade and part of the main texture, on top of the material's:
    // renderers of one mesh and one shared material are still drawn together.
    Color tint = Color::White();
    Vector2 uvScale{1, 1}, uvOffset{0, 0};

  private:
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<Engine::Material> material;
    bool ownsMaterial = false;
};

// The cat's body: a mesh renderer whose mesh is swapped to dress it as another cat.
class SkinnedMeshRenderer : public MeshRenderer {};

}  // namespace Engine
