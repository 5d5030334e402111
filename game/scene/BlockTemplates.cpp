/*
 * Builds the prefabs of the blocks and of the just-point marker out of simple boxes, cylinders and
 * spheres. Each Make function creates its meshes and materials once and captures them by value in
 * the prefab's build function, so they live as long as the prefab and are shared by what it
 * builds. Each run of that function makes a fresh object tree, adds the controller and gives it
 * pointers to the parts it drives. The poles and the bonus look start switched off.
 */
#include "game/scene/BlockTemplates.h"

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/JustpointController.h"

namespace GameScene::SceneContent {
namespace {

using Engine::GameObject;
using Engine::Material;
using Engine::Mesh;
using Engine::MeshRenderer;
using Engine::Vector3;

// The tone starts at 1, the top end of the "_Target" range.
std::shared_ptr<Material> targetMaterial(const char* shader, Engine::Color color) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    m->SetFloat("_Target", 1);
    return m;
}

// Mesh and material arrive as copies of the shared pointers, so moving them on leaves the prefab's
// own pointers filled for the next build.
MeshRenderer& part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat) {
    GameObject& obj = GameObject::Create(name, parent);
    // Each block recolours its own parts; the renderer copies the material on first use.
    return obj.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

// Shared pointers keep the struct cheap to capture: copying it into the prefab copies no geometry.
struct BlockParts {
    std::shared_ptr<Mesh> floor, body, line, column, marker, mast, flag, lamp;
    std::shared_ptr<Material> floorMat, bodyMat, lineMat, columnMat, markerMat, poleMat;
};

BlockParts makeParts(float w) {
    BlockParts p;
    const float top = BLOCK_TOP_Y;
    // The slabs are stacked without gaps. With the top at 0.29, the floor spans 0.25 to 0.29, the
    // body -0.25 to 0.25 and the column -4.25 to -0.25, so changing one thickness means moving the
    // centres below it too.
    p.floor = Mesh::Box({w, 0.04f, w}, {0, top - 0.02f, 0});
    p.body = Mesh::Box({w, 0.5f, w}, {0, top - 0.04f - 0.25f, 0});
    // The rim stands out from the sides right under the floor: a thin step of body colour
    // between the two would be under a pixel wide and break up into dots.
    p.line = Mesh::Box({w + 0.06f, 0.05f, w + 0.06f}, {0, top - 0.065f, 0});
    p.column = Mesh::Box({w * 0.92f, 4.0f, w * 0.92f}, {0, top - 0.54f - 2.0f, 0});
    // The plate's underside lies exactly on the floor's top and its upper face 0.004 higher, so it
    // shows above the floor.
    p.marker = Mesh::Box({w * 0.7f, 0.004f, w * 0.7f}, {0, top + 0.002f, 0});
    // A flag pole in the far corner and, on the second decoration, a lamp post.
    p.mast = Mesh::Cylinder(0.035f, 1.1f, 8);
    // The offset is built into the mesh: the flag reaches from the mast towards -z, and its upper
    // edge at 1.06 stays just below the mast's end at 1.1.
    p.flag = Mesh::Box({0.02f, 0.22f, 0.32f}, {0, 0.95f, -0.17f});
    p.lamp = Mesh::Sphere(0.09f, 6, 8);
    p.floorMat = targetMaterial("Block", {1, 1, 1, 1});
    p.bodyMat = targetMaterial("Block", {0.85f, 0.85f, 0.9f, 1});
    p.lineMat = targetMaterial("Block", {1, 0.95f, 0.8f, 1});
    p.columnMat = targetMaterial("Block", {0.7f, 0.7f, 0.78f, 1});
    p.markerMat = targetMaterial("Block", {1, 0.9f, 0.5f, 1});
    p.poleMat = std::make_shared<Material>("Standard");
    p.poleMat->SetColor({0.95f, 0.95f, 0.95f, 1});
    return p;
}

// The root stays at the block's centre and only the mast is offset, by 0.38 of the width on x and
// z, which leaves it 0.12 of the width inside both edges. The flag or lamp is a child of the mast,
// so turning the root carries both round.
GameObject& pole(GameObject& block, const char* name, const BlockParts& p, float w, bool lamp) {
    GameObject& root = GameObject::Create(name, block);
    GameObject& mast = GameObject::Create("Mast", root);
    mast.GetTransform().SetLocalPosition({w * 0.38f, BLOCK_TOP_Y, w * 0.38f});
    auto& mr = mast.AddComponent<MeshRenderer>();
    mr.SetMesh(p.mast);
    mr.SetSharedMaterial(p.poleMat);
    GameObject& top = GameObject::Create(lamp ? "Lamp" : "Flag", mast);
    auto& tr = top.AddComponent<MeshRenderer>();
    // The sphere is modelled around its own centre, so it is lifted here. Its lowest point, 1.06,
    // sinks a little into the mast's end and leaves no gap.
    if (lamp) top.GetTransform().SetLocalPosition({0, 1.15f, 0});
    tr.SetMesh(lamp ? p.lamp : p.flag);
    tr.SetSharedMaterial(p.poleMat);
    return root;
}

}  // namespace

Engine::Prefab MakeBlockPrefab(SizeType size) {
    // The enum value is the index into BlockDis, so the order of the sizes and of that table must
    // match.
    const float w = BlockData{}.BlockDis[static_cast<size_t>(size)];
    const bool hasMarker = size == SizeType::LL;
    BlockParts p = makeParts(w);
    return {std::string("Block_") + SizeTypeName(size),
            [p, w, hasMarker](Engine::Transform* parent) -> GameObject& {
                GameObject& root = GameObject::Create("Block", parent);
                auto& ctr = root.AddComponent<BlockController>();
                ctr.blockTrgMesh[0] = &part(root, "Floor", p.floor, p.floorMat);
                ctr.blockTrgMesh[1] = &part(root, "Body_1", p.body, p.bodyMat);
                ctr.blockTrgMesh[2] = &part(root, "Line", p.line, p.lineMat);
                ctr.blockTrgMesh[3] = &part(root, "Body_3", p.column, p.columnMat);
                if (hasMarker) ctr.marker = &part(root, "Marker", p.marker, p.markerMat);
                ctr.poles.push_back(&pole(root, "Pole_0", p, w, false));
                ctr.poles.push_back(&pole(root, "Pole_1", p, w, true));
                // A new block shows neither decoration until one is switched on.
                for (GameObject* o : ctr.poles) o->SetActive(false);
                return root;
            }};
}

Engine::Prefab MakeJustpointPrefab() {
    auto normalMesh = Mesh::Cylinder(JUSTPOINT_RADIUS_NORMAL, 0.01f, 20);
    auto bonusMesh = Mesh::Cylinder(JUSTPOINT_RADIUS_BONUS, 0.01f, 24);
    auto coreMesh = Mesh::Cylinder(JUSTPOINT_RADIUS_NORMAL * 0.45f, 0.014f, 16);
    auto normalMat = targetMaterial("JustPoint", {1, 0.85f, 0.3f, 1});
    auto bonusMat = targetMaterial("JustPoint", {1, 0.55f, 0.2f, 1});
    return {
        "JustPoint", [=](Engine::Transform* parent) -> GameObject& {
            GameObject& root = GameObject::Create("JustPoint", parent);
            auto& ctr = root.AddComponent<JustpointController>();
            MeshRenderer& normal = part(root, "MarkNormal", normalMesh, normalMat);
            MeshRenderer& bonus = part(root, "MarkBonus", bonusMesh, bonusMat);
            // The core is a child of the bonus look, so it shows and hides with it. Both lifts of
            // 0.002 add up, and the core is thicker: its top lies at 0.018 against 0.012 for the
            // bonus disc, so it stands out in the middle.
            MeshRenderer& core = part(bonus.GetGameObject(), "Core", coreMesh, normalMat);
            for (MeshRenderer* mr : {&normal, &bonus, &core}) {
                mr->GetGameObject().GetTransform().SetLocalPosition({0, 0.002f, 0});
                mr->receiveLight = false;
            }
            ctr.markObjNormal = &normal.GetGameObject();
            ctr.markObjBonus = &bonus.GetGameObject();
            ctr.matObj = {&normal.GetGameObject(), &bonus.GetGameObject(), &core.GetGameObject()};
            bonus.GetGameObject().SetActive(false);
            return root;
        }};
}

}  // namespace GameScene::SceneContent
