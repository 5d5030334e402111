/*
 * Builds the cat prefab: a body mesh made of boxes, an animator that poses it in code, a blob
 * shadow, a collider and two footprint emitters. Meshes and materials are created once and shared
 * by the cats built from the prefab, while each cat gets its own objects and its own pose
 * functions. Everything is placed relative to CAT_FOOT_Y, so that feet, shadow, prints and
 * collider agree on where the ground is.
 */
#include "game/scene/CatTemplate.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace GameScene::SceneContent {
namespace {

// The box is generated around its final centre, so appending it needs no further placing.
void addBox(Engine::Mesh& m, Engine::Vector3 size, Engine::Vector3 center) {
    m.Append(*Engine::Mesh::Box(size, center), Engine::Matrix4x4{});
}

// The side is 1 or -1 and mirrors the emitter across the cat's middle, 0.12 out. The emitter
// starts switched off, so a new cat leaves no prints until it is activated.
Engine::GameObject& makeFootStamp(const char* name, Engine::GameObject& parent, float side) {
    Engine::GameObject& obj = Engine::GameObject::Create(name, parent);
    obj.GetTransform().SetLocalPosition({side * 0.12f, CAT_FOOT_Y + 0.01f, 0});
    auto& ps = obj.AddComponent<Engine::ParticleSystem>();
    ps.looping = true;
    // At three prints per unit and 0.8 seconds of life, this cap is reached only at a speed of 10
    // units a second.
    ps.maxParticles = 24;
    ps.shape = Engine::ParticleSystem::Shape::Point;
    ps.startSpeedMin = ps.startSpeedMax = 0;
    ps.startLifetimeMin = ps.startLifetimeMax = 0.8f;
    ps.startSizeMin = ps.startSizeMax = 0.12f;
    ps.startColorA = ps.startColorB = {0.35f, 0.25f, 0.2f, 0.6f};
    ps.rateOverDistance = 3.0f;  // one print every third of a unit per foot
    ps.sizeEnd = 1.0f;
    ps.alphaEnd = 0.0f;
    // In world space a print stays where it was dropped instead of moving along with the cat.
    ps.simulationSpace = Engine::ParticleSystem::Space::World;
    ps.texture = "Effect/Texture/FootStamp";
    obj.SetActive(false);
    return obj;
}

}  // namespace

// The boxes touch or overlap so that the cat has no gaps: the legs span y 0 to 0.12, the body
// starts at 0.12, and the ears sink 0.005 into the head. Keep the legs' lowest point at 0, because
// the model is placed by its feet.
std::shared_ptr<Engine::Mesh> MakeCatMesh() {
    auto m = std::make_shared<Engine::Mesh>();
    m->name = "MyCat_Mesh";
    addBox(*m, {0.34f, 0.26f, 0.50f}, {0, 0.25f, -0.02f});      // body
    addBox(*m, {0.30f, 0.26f, 0.26f}, {0, 0.46f, 0.24f});       // head
    addBox(*m, {0.07f, 0.09f, 0.05f}, {-0.10f, 0.63f, 0.24f});  // ears
    addBox(*m, {0.07f, 0.09f, 0.05f}, {0.10f, 0.63f, 0.24f});
    for (float x : {-0.11f, 0.11f})
        for (float z : {-0.18f, 0.14f}) addBox(*m, {0.08f, 0.12f, 0.08f}, {x, 0.06f, z});  // legs
    addBox(*m, {0.06f, 0.06f, 0.30f}, {0, 0.36f, -0.38f});                                 // tail
    return m;
}

Engine::Prefab MakeCatPrefab() {
    auto mesh = MakeCatMesh();
    auto catMat = std::make_shared<Engine::Material>("Cat");
    auto shadowMesh = Engine::Mesh::FloorQuad({0.6f, 0.6f});
    auto shadowMat = std::make_shared<Engine::Material>("Shadow");
    shadowMat->SetColor({0, 0, 0, 0.35f});
    shadowMat->transparent = true;
    shadowMat->renderQueue = 2500;
    shadowMat->SetTexture("_MainTex", "Effect/Texture/Shadow");

    return {"PlayerCat", [=](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& root = Engine::GameObject::Create("PlayerCat", parent);
                // The body that enters the coins' triggers; tall enough to reach coin height.
                auto& body = root.AddComponent<Engine::Collider>();
                body.shape = Engine::Collider::Shape::Box;
                body.size = {0.5f, 1.2f, 0.5f};
                // Half of the height 1.2 is added to the foot level, so the box stands on the
                // ground and spans -0.40 to 0.80 around the pivot.
                body.center = {0, CAT_FOOT_Y + 0.6f, 0};
                root.AddComponent<Engine::Rigidbody>();

                Engine::GameObject& model = Engine::GameObject::Create("MyCat", root);
                model.GetTransform().SetLocalPosition({0, CAT_FOOT_Y, 0});
                Engine::GameObject& meshObj = Engine::GameObject::Create("MyCat_Mesh", model);
                auto& smr = meshObj.AddComponent<Engine::SkinnedMeshRenderer>();
                smr.SetMesh(mesh);
                smr.SetSharedMaterial(catMat);
                smr.castShadow = true;

                // Procedural poses on the body; each state resets what the others move.
                Engine::Transform* b = &meshObj.GetTransform();
                // The animator sits on the model but the poses move its child, the mesh object.
                // They write absolute positions, which on the model itself would wipe out its
                // CAT_FOOT_Y offset.
                auto& ani = model.AddComponent<Engine::Animator>();
                // One slow breath in two seconds, 3 % taller and then 3 % flatter. The mesh has
                // its feet at y = 0, so scaling leaves them on the ground.
                ani.AddState("Idle", 2.0f, true, [b](Engine::Animator&, float t) {
                    b->SetLocalPosition({0, 0, 0});
                    b->SetLocalEulerAngles({0, 0, 0});
                    b->SetLocalScale({1, 1.0f + 0.03f * std::sin(t * 2 * Engine::PI), 1});
                });
                // The absolute sine gives two hops per cycle, one for each lean: at t = 0.25 the
                // body is 0.05 up and tilted by 6 degrees, at t = 0.75 equally high and tilted by
                // -6.
                ani.AddState("Walk", 0.4f, true, [b](Engine::Animator&, float t) {
                    const float s = std::sin(t * 2 * Engine::PI);
                    b->SetLocalPosition({0, 0.05f * std::fabs(s), 0});
                    b->SetLocalEulerAngles({0, 0, 6.0f * s});
                    b->SetLocalScale({1, 1, 1});
                });
                // Starts from the rest pose and does not loop. It tips evenly until t = 1, where
                // the body is 0.2 up, pitched by -50 degrees and rolled by 20.
                ani.AddState("Fall", 1.0f, false, [b](Engine::Animator&, float t) {
                    b->SetLocalPosition({0, 0.2f * t, 0});
                    b->SetLocalEulerAngles({-50.0f * t, 0, 20.0f * t});
                    b->SetLocalScale({1, 1, 1});
                });
                // Half a sine wave makes one hop per cycle, 0.18 high at t = 0.5. It is back at 0
                // at both ends, so the loop joins without a jump.
                ani.AddState("GoalSt", 0.6f, true, [b](Engine::Animator&, float t) {
                    b->SetLocalPosition({0, 0.18f * std::fabs(std::sin(t * Engine::PI)), 0});
                    b->SetLocalEulerAngles({0, 0, 0});
                    b->SetLocalScale({1, 1, 1});
                });

                Engine::GameObject& shadow = Engine::GameObject::Create("MyCatShadow", root);
                // The shadow hangs on the root, not on the model, so it stays on the ground while
                // the body hops. The lift of 0.005 keeps it from flickering against the surface
                // and still below the footprints, which lie at 0.01.
                shadow.GetTransform().SetLocalPosition({0, CAT_FOOT_Y + 0.005f, 0});
                auto& sr = shadow.AddComponent<Engine::MeshRenderer>();
                sr.SetMesh(shadowMesh);
                sr.SetSharedMaterial(shadowMat);
                sr.receiveLight = false;

                Engine::GameObject& box = Engine::GameObject::Create("EffectBox", root);
                makeFootStamp("EffFootStamp_R", box, 1);
                makeFootStamp("EffFootStamp_L", box, -1);
                return root;
            }};
}

}  // namespace GameScene::SceneContent
