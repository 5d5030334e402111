/*
 * Builds the coin prefab: a root with the trigger sphere, the animator and the controller, and a
 * child "Star" that carries the visible disc. Both animator states only turn the child, so the
 * root's rotation is left alone. The disc mesh and its material are made once and shared by the
 * coins built from the prefab.
 */
#include "game/scene/CoinTemplate.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/play_field/CoinController.h"

namespace GameScene::SceneContent {
namespace {

// The coin stands upright (its disc faces along z) and turns about y.
void spin(Engine::Animator& a, float turns, float t) {
    Engine::Transform* star = a.GetTransform().Find("Star");
    // The Idle state is started before the build adds the star, so a pose that runs that early
    // finds no child and does nothing.
    if (!star) return;
    // The right-hand rotation applies first: it stands the disc up, and then the turn goes round
    // the vertical axis. In the other order the disc would spin about its own axis, which would
    // hardly show.
    star->SetLocalRotation(Engine::Quaternion::Euler(0, 360.0f * turns * t, 0) *
                           Engine::Quaternion::Euler(90, 0, 0));
}

}  // namespace

Engine::Prefab MakeCoinPrefab() {
    auto disc = Engine::Mesh::Cylinder(COIN_RADIUS, 0.06f, 20);
    // Centre the disc on its pivot so it turns in place.
    for (Engine::Vector3& v : disc->positions) v.y -= 0.03f;
    auto mat = std::make_shared<Engine::Material>("Standard");
    mat->SetColor({1.0f, 0.82f, 0.2f, 1});
    return {"Coin", [disc, mat](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& root = Engine::GameObject::Create("Coin", parent);
                auto& col = root.AddComponent<Engine::Collider>();
                col.shape = Engine::Collider::Shape::Sphere;
                col.radius = COIN_TRIGGER_RADIUS;
                col.isTrigger = true;
                auto& ani = root.AddComponent<Engine::Animator>();
                ani.AddState(CoinController::ANIM_IDLE, 2.0f, true,
                             [](Engine::Animator& a, float t) { spin(a, 1, t); });
                // Two turns in half a second are eight times the idle speed of one turn in two
                // seconds. Whole turns let both loops restart without a jump.
                ani.AddState(CoinController::ANIM_GET, 0.5f, true,
                             [](Engine::Animator& a, float t) { spin(a, 2, t); });
                ani.Play(CoinController::ANIM_IDLE);
                auto& coin = root.AddComponent<CoinController>();
                coin.ani = &ani;
                Engine::GameObject& star = Engine::GameObject::Create("Star", root);
                // The same upright pose that the spin gives at t = 0, so the first animated frame
                // does not jump.
                star.GetTransform().SetLocalEulerAngles({90, 0, 0});
                star.AddComponent<Engine::MeshRenderer>(disc, mat);
                return root;
            }};
}

}  // namespace GameScene::SceneContent
