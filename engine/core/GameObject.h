#pragma once
// A named node of a scene: a transform, components, an active flag and a render layer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

namespace Layers {
constexpr int Default = 0;
constexpr int UI = 5;
// Name <-> number for the layers the game uses; -1 for an unknown name.
int NameToLayer(std::string_view name);
const char* LayerToName(int layer);
}  // namespace Layers

class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new object in the active scene (or the parent's scene), under `parent`.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    static GameObject& Create(std::string name, GameObject& parent) {
        return Create(std::move(name), &parent.GetTransform());
    }
    // First active object of the active scene with this name or path "a/b".
    static GameObject* Find(std::string_view nameOrPath);
    // Destroyed at the end of the frame (OnDisable, OnDestroy, then freed).
    static void Destroy(GameObject& obj);

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    int Layer() const { return layer; }
    void SetLayer(int l) { layer = l; }
    void SetLayerRecursively(int l);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene& GetScene() const { return *scene; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Component& base = ref;
        base.updates = OverridesUpdate<T>;
        base.lateUpdates = OverridesLateUpdate<T>;
        attach(std::move(c));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || ActiveInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform.Children())
            if (T* t = ch->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform.Children())
            ch->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Child by path, inactive ones included.
    GameObject* FindChild(std::string_view path) const {
        Transform* t = transform.Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c);

    Scene* scene;
    std::string name;
    std::string tag;
    int layer = Layers::Default;
    bool activeSelf = true;
    bool destroyed = false;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
};

// A template built in code: `build` makes the hierarchy under `parent` and returns its root.
struct Prefab {
    std::string name;
    std::function<GameObject&(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a template; Awake and OnEnable of the new objects run once the whole
// hierarchy stands, so components can find their children.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent, Vector3 position,
                        Quaternion rotation);

}  // namespace Engine
