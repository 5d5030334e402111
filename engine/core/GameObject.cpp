/*
 * Creates scene objects, attaches components to them and builds prefabs, handing the bookkeeping
 * to the owning Scene. Changes of an active or enabled flag are stored first and then reported
 * through Scene::Refresh, which reads the new state. Prefabs are built between BeginBuild and
 * EndBuild of the scene they go into.
 */
#include "engine/core/GameObject.h"

#include <array>
#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Engine {

namespace Layers {
namespace {
constexpr std::array<std::pair<int, const char*>, 6> NAMES{{{0, "Default"},
                                                            {1, "TransparentFX"},
                                                            {2, "Ignore Raycast"},
                                                            {4, "Water"},
                                                            {5, "UI"},
                                                            {8, "Field"}}};
}
int NameToLayer(std::string_view n) {
    for (auto& [num, nm] : NAMES)
        if (n == nm) return num;
    // Layer numbers have gaps, so 3 has no name here, and the comparison is case-sensitive: "ui"
    // gives -1.
    return -1;
}
const char* LayerToName(int layer) {
    for (auto& [num, nm] : NAMES)
        if (num == layer) return nm;
    return "";
}
}  // namespace Layers

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    // A component that is not attached yet has no owner; its flag is just kept, and attach
    // refreshes the object later.
    if (owner) owner->GetScene().Refresh(*owner);
}

GameObject::GameObject(Scene& s, std::string n) : scene(&s), name(std::move(n)), transform(*this) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    // A parent decides the scene, even when another scene is the active one.
    Scene* s = parent ? &parent->GetGameObject().GetScene() : SceneManager::ActiveScene();
    assert(s && "no scene to create an object in");
    return s->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene* s = SceneManager::ActiveScene();
    return s ? s->Find(nameOrPath) : nullptr;
}

void GameObject::Destroy(GameObject& obj) {
    obj.scene->markDestroyed(obj);
}

void GameObject::SetLayerRecursively(int l) {
    layer = l;
    for (Transform* c : transform.Children()) c->GetGameObject().SetLayerRecursively(l);
}

bool GameObject::ActiveInHierarchy() const {
    // The walk starts at the object itself and stops at the first inactive node, so one inactive
    // ancestor hides the whole subtree while each child keeps its own flag.
    for (const Transform* t = &transform; t; t = t->Parent())
        if (!t->GetGameObject().activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    scene->Refresh(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before the scene hears of the component. The reference is taken before
    // the move, because `c` is null afterwards.
    c->owner = this;
    Component& ref = *c;
    components.push_back(std::move(c));
    scene->registerComponent(ref);
    scene->Refresh(*this);
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Scene* s = parent ? &parent->GetGameObject().GetScene() : SceneManager::ActiveScene();
    assert(s && prefab.build);
    s->BeginBuild();
    GameObject& root = prefab.build(parent);
    s->EndBuild();
    return root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent, Vector3 position,
                        Quaternion rotation) {
    Scene* s = parent ? &parent->GetGameObject().GetScene() : SceneManager::ActiveScene();
    assert(s && prefab.build);
    s->BeginBuild();
    GameObject& root = prefab.build(parent);
    // Placed before EndBuild, so Awake and OnEnable already see the final position and rotation.
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
    s->EndBuild();
    return root;
}

}  // namespace Engine
