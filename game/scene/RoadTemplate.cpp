/*
 * Makes the prefabs for the road plank and its see-through growth guide. Both use a box whose base
 * sits at the origin, so scaling the root along y lengthens the plank from its base. Mesh and
 * material are made once per prefab call and captured by the factory, which builds a root with one
 * rendered child for each instance.
 */
#include "game/scene/RoadTemplate.h"

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace GameScene::SceneContent {
namespace {

std::shared_ptr<Engine::Mesh> plankMesh(float thickness) {
    // Base at the origin, one scale unit long along +y.
    return Engine::Mesh::Box({ROAD_WIDTH, ROAD_UNIT_LENGTH, thickness},
                             {0, ROAD_UNIT_LENGTH * 0.5f, 0});
}

}  // namespace

Engine::Prefab MakeRoadPrefab() {
    auto mesh = plankMesh(ROAD_THICKNESS);
    auto mat = std::make_shared<Engine::Material>("Road");
    mat->SetColor({0.80f, 0.62f, 0.42f, 1});
    mat->SetTexture("_MainTex", "Road/Texture/Road");
    return {"Road", [mesh, mat](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& root = Engine::GameObject::Create("Road", parent);
                Engine::GameObject& main = Engine::GameObject::Create("Road_main", root);
                // Each road tiles its own texture, so the material is per renderer.
                main.AddComponent<Engine::MeshRenderer>(mesh, mat);
                return root;
            }};
}

Engine::Prefab MakeRoadGuidePrefab() {
    auto mesh = plankMesh(0.01f);
    auto mat = std::make_shared<Engine::Material>("Unlit");
    mat->SetColor({1, 1, 1, 0.35f});
    mat->transparent = true;
    mat->renderQueue = 3000;
    return {"RoadGuide", [mesh, mat](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& root = Engine::GameObject::Create("RoadGuide", parent);
                Engine::GameObject& body = Engine::GameObject::Create("RoadGuide_main", root);
                auto& mr = body.AddComponent<Engine::MeshRenderer>();
                mr.SetMesh(mesh);
                // Shared, since guides all look alike and need no material of their own.
                mr.SetSharedMaterial(mat);
                mr.receiveLight = false;
                return root;
            }};
}

}  // namespace GameScene::SceneContent
