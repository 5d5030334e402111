/*
 * Turns active and enabled flags into component callbacks. Refresh compares a subtree's flags with
 * each component's live state, wakes new ones and keeps three ordered lists in step through goLive
 * and leaveLive; RunUpdate and RunLateUpdate then walk only those lists. Destruction is deferred:
 * markDestroyed queues objects, and FlushDestroyed later runs their last callbacks, unlinks them
 * and frees them. Raw pointers in the lists, roots and pendingDestroy must therefore be dropped
 * before the owning objects vector lets go.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

Scene::Scene(std::string n, int index) : name(std::move(n)), buildIndex(index) {
    objects.reserve(1024);
    components.reserve(2048);
    starting.Reserve(512);
    updating.Reserve(512);
    lateUpdating.Reserve(512);
}

Scene::~Scene() {
    tearingDown = true;
    starting.Clear();
    updating.Clear();
    lateUpdating.Clear();
    // Disable and destroy in reverse creation order, then free.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        Component* c = *it;
        if (c->live) {
            c->live = false;
            c->OnDisable();
        }
    }
    // A second pass, so every OnDisable has run before the first OnDestroy. Components that never
    // woke get neither call.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if ((*it)->awoken && !(*it)->destroyed) {
            (*it)->destroyed = true;
            (*it)->OnDestroy();
        }
    components.clear();
    roots.clear();
    Runtime& runtime = Runtime::Current();
    for (auto& o : objects) runtime.ObjectFreed(*o);
    objects.clear();
}

GameObject& Scene::CreateObject(std::string objName, Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objName)));
    GameObject& obj = *objects.back();
    if (parent) {
        obj.transform.parent = parent;
        parent->children.push_back(&obj.transform);
    } else {
        roots.push_back(&obj.transform);
    }
    return obj;
}

// For "A/B/C", first is "A" and the object's transform is searched for "B/C". A failed path moves
// on to the next active object named "A". Once something is found, the remaining visits return at
// once.
GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    GameObject* found = nullptr;
    Walk([&](GameObject& o) {
        if (found || o.destroyed || o.Name() != first || !o.ActiveInHierarchy()) return;
        if (slash == std::string_view::npos) {
            found = &o;
        } else if (Transform* t = o.GetTransform().Find(nameOrPath.substr(slash + 1))) {
            if (t->GetGameObject().ActiveInHierarchy()) found = &t->GetGameObject();
        }
    });
    return found;
}

void Scene::EndBuild() {
    // The depth must reach 0 before the loop, since Refresh returns early while it is positive.
    // With nested builds, 2 to 1 does nothing and 1 to 0 refreshes the roots.
    if (buildDepth > 0 && --buildDepth == 0) {
        for (size_t i = 0; i < roots.size(); ++i) Refresh(roots[i]->GetGameObject());
    }
}

void Scene::Refresh(GameObject& root) {
    if (buildDepth > 0 || tearingDown) return;
    bool active = root.ActiveInHierarchy();
    // Components may create or reparent objects from their callbacks: index loops only.
    for (size_t i = 0; i < root.components.size(); ++i) {
        Component* c = root.components[i].get();
        if (c->destroyed) continue;
        if (active && !c->awoken) {
            c->awoken = true;
            c->Awake();
        }
        // Read again rather than taken from `active`, because Awake may have deactivated or
        // destroyed the object.
        bool shouldLive = root.ActiveInHierarchy() && c->enabled && !root.destroyed;
        if (shouldLive && !c->live) {
            goLive(*c);
            c->OnEnable();
        } else if (!shouldLive && c->live) {
            leaveLive(*c);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < root.transform.children.size(); ++i)
        Refresh(root.transform.children[i]->GetGameObject());
}

void Scene::goLive(Component& c) {
    c.live = true;
    if (!c.started) starting.Add(c.creation, c);
    if (c.updates) updating.Add(c.creation, c);
    if (c.lateUpdates) lateUpdating.Add(c.creation, c);
}

void Scene::leaveLive(Component& c) {
    c.live = false;
    if (!c.started) starting.Remove(c.creation);
    if (c.updates) updating.Remove(c.creation);
    if (c.lateUpdates) lateUpdating.Remove(c.creation);
}

// Each pass visits the components that existed when it began, in creation order, and checks
// each one's state when it comes to it: a callback may enable, disable or add others.
void Scene::RunUpdate() {
    // `created` is read once per walk. If it is 5, numbers 0 to 4 may start; a component made
    // inside a Start gets 5 and waits for the next frame.
    starting.Walk(created, [this](Component& c) {
        // Marked and removed before the call, so a Start that disables and re-enables its own
        // component does not queue it a second time.
        c.started = true;
        starting.Remove(c.creation);
        c.Start();
    });
    updating.Walk(created, [](Component& c) {
        // A component created during the Start pass can already be in this list; it gets no Update
        // until it has started.
        if (c.started) c.Update();
    });
}

void Scene::RunLateUpdate() {
    lateUpdating.Walk(created, [](Component& c) {
        if (c.started) c.LateUpdate();
    });
}

void Scene::removeRoot(Transform& t) {
    roots.erase(std::remove(roots.begin(), roots.end(), &t), roots.end());
}

// Children are queued before their parent, so they are torn down first. The early return keeps an
// object from being queued twice.
void Scene::markDestroyed(GameObject& obj) {
    if (obj.destroyed) return;
    obj.destroyed = true;
    for (Transform* c : obj.transform.children) markDestroyed(c->GetGameObject());
    pendingDestroy.push_back(&obj);
}

void Scene::teardown(GameObject& obj) {
    for (auto& c : obj.components) {
        if (c->live) {
            leaveLive(*c);
            c->OnDisable();
        }
        if (c->awoken && !c->destroyed) {
            c->destroyed = true;
            c->OnDestroy();
        }
        // Also covers components that never woke, so that FlushDestroyed drops their pointers too.
        c->destroyed = true;
    }
}

void Scene::FlushDestroyed() {
    if (pendingDestroy.empty()) return;
    // By index, because a callback may destroy further objects and so lengthen the queue during
    // the loop.
    for (size_t i = 0; i < pendingDestroy.size(); ++i) teardown(*pendingDestroy[i]);
    // Unlink the top-most destroyed objects; their subtrees go with them.
    for (GameObject* o : pendingDestroy) {
        Transform* p = o->transform.parent;
        if (!p || !p->GetGameObject().destroyed) o->transform.detach();
    }
    Runtime& runtime = Runtime::Current();
    for (GameObject* o : pendingDestroy) runtime.ObjectFreed(*o);
    // Must precede the erase of objects: the test reads the component and its owner, which that
    // erase frees.
    std::erase_if(components, [](Component* c) { return c->destroyed && c->owner->destroyed; });
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyed; });
    pendingDestroy.clear();
}

}  // namespace Engine
