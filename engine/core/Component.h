#pragma once
// A behaviour attached to a scene object. The scene calls the lifecycle in this order:
// Awake (once, when the object is first active), OnEnable, Start (before the first
// Update), Update / LateUpdate each frame while active and enabled, OnDisable, OnDestroy.
#include <cstdint>
#include <type_traits>

namespace Engine {

class GameObject;
class Transform;
class Collider;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return live; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A body of this object started to overlap a trigger, or a trigger of this object a body.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool live = false;  // between OnEnable and OnDisable
    bool started = false;
    bool destroyed = false;
    // Whether the type overrides Update / LateUpdate: a scene calls only those each frame.
    bool updates = true;
    bool lateUpdates = true;
    std::uint64_t creation = 0;  // the scene's count of components before this one
};

// True when T, or a class between it and Component, overrides the hook.
template <class T>
constexpr bool OverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr bool OverridesLateUpdate =
    !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

}  // namespace Engine
