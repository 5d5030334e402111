#pragma once
// A loaded scene: owns its objects and runs their lifecycle each frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/OrderedComponents.h"

namespace Engine {

class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    int BuildIndex() const { return buildIndex; }

    GameObject& CreateObject(std::string objName, Transform* parent = nullptr);
    const std::vector<Transform*>& Roots() const { return roots; }
    GameObject* Find(std::string_view nameOrPath) const;
    size_t ObjectCount() const { return objects.size(); }

    // While building, lifecycle calls wait; the outermost EndBuild runs them.
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
    bool Building() const { return buildDepth > 0; }

    // Brings every component under `root` in line with its active/enabled state.
    void Refresh(GameObject& root);

    void RunUpdate();  // pending Starts, then Updates
    void RunLateUpdate();
    void FlushDestroyed();

    // Every object is handed to Runtime::ObjectFreed just before its memory is freed
    // (end-of-frame destruction and scene teardown).

    // Visits every object depth-first in hierarchy order (what a renderer draws).
    template <typename F>
    void Walk(F&& visit) const {
        for (Transform* r : roots) walk(*r, visit);
    }

  private:
    friend class GameObject;
    friend class Transform;
    template <typename F>
    static void walk(Transform& t, F& visit) {
        visit(t.GetGameObject());
        for (size_t i = 0; i < t.Children().size(); ++i) walk(*t.Children()[i], visit);
    }
    void registerComponent(Component& c) {
        c.creation = created++;
        components.push_back(&c);
    }
    // A component that goes live joins the walks it takes part in; leaving, it quits them.
    void goLive(Component& c);
    void leaveLive(Component& c);
    void addRoot(Transform& t) { roots.push_back(&t); }
    void removeRoot(Transform& t);
    void markDestroyed(GameObject& obj);
    void teardown(GameObject& obj);

    std::string name;
    int buildIndex;
    int buildDepth = 0;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Component*> components;  // creation order = update order
    std::uint64_t created = 0;
    // Live components: those not started yet, and those whose type updates or late-updates.
    OrderedComponents starting;
    OrderedComponents updating;
    OrderedComponents lateUpdating;
    std::vector<GameObject*> pendingDestroy;
    bool tearingDown = false;
};

}  // namespace Engine
