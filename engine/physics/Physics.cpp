/*
 * Finds trigger contacts by testing pairs of registered colliders and reports the new ones to both
 * objects. Step first re-sorts the registry if it is out of date, copies the active scene's
 * entries, then collects this step's overlapping pairs. A pair missing from the previous step's
 * list is announced, and the new list then replaces the old one.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HierarchyOrder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"

namespace Engine {

namespace {
using State = PhysicsState;
using Entry = PhysicsState::Entry;
using Pair = PhysicsState::Pair;
State& state() {
    return Runtime::Current().Contacts();
}

// Brings the registry into walk order and refreshes who carries a body; only after a change.
void sortRegistry(State& s) {
    for (Entry& e : s.registered)
        e.hasBody = e.collider->GetGameObject().GetComponent<Rigidbody>() != nullptr;
    // Sorting by hierarchy makes the order of notifications follow the scene tree instead of the
    // order in which colliders were enabled.
    std::sort(s.registered.begin(), s.registered.end(), [](const Entry& x, const Entry& y) {
        return VisitedBefore(x.collider->GetTransform(), y.collider->GetTransform());
    });
    s.dirty = false;
    s.sortedAtOrder = Transform::OrderVersion();
}

void notify(GameObject& obj, Collider& other) {
    auto& comps = obj.Components();
    // The size is read again on each pass and access is by index, so the loop holds no iterator
    // that a handler adding a component could invalidate.
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]->IsActiveAndEnabled()) comps[i]->OnTriggerEnter(other);
}
}  // namespace

void Physics::Register(Collider& c) {
    State& s = state();
    if (s.registered.capacity() < 64) s.registered.reserve(64);
    // The false is a placeholder; the dirty flag makes sortRegistry fill in the real value before
    // Step uses it.
    s.registered.push_back({&c, false});
    s.dirty = true;
}

void Physics::Unregister(Collider& c) {
    State& s = state();
    auto it = std::find_if(s.registered.begin(), s.registered.end(),
                           [&](const Entry& e) { return e.collider == &c; });
    if (it != s.registered.end()) s.registered.erase(it);  // keeps the others' order
}

void Physics::BodiesChanged() {
    state().dirty = true;
}

void Physics::Step() {
    State& s = state();
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    if (s.stepping.capacity() < 64) {
        s.stepping.reserve(64);
        s.touching.reserve(256);
        s.nowTouching.reserve(256);
    }
    // The version check catches reparenting and sibling moves, which change the visiting order
    // without touching the registry.
    if (s.dirty || s.sortedAtOrder != Transform::OrderVersion()) sortRegistry(s);
    // The loops below walk a copy, because a handler that enables or disables a collider edits the
    // registry during the step.
    s.stepping.clear();
    for (const Entry& e : s.registered)
        if (&e.collider->GetGameObject().GetScene() == scene) s.stepping.push_back(e);
    s.nowTouching.clear();
    for (const Entry& trig : s.stepping) {
        if (!trig.collider->isTrigger) continue;
        for (const Entry& other : s.stepping) {
            if (other.collider == trig.collider ||
                &other.collider->GetGameObject() == &trig.collider->GetGameObject())
                continue;
            // Of two triggers with one body between them, only the order with the bodiless one as
            // trig passes, so the pair is taken once.
            if (other.collider->isTrigger && !other.hasBody) continue;
            // Two objects without bodies make no contact, however they overlap; checking this
            // first also spares the costlier overlap test.
            if (!trig.hasBody && !other.hasBody) continue;
            if (!trig.collider->Overlaps(*other.collider)) continue;
            Pair p{trig.collider, other.collider};
            s.nowTouching.push_back(p);
            // Pairs already touching in the last step stay silent. One that separated has dropped
            // out of the list, so touching again counts as a new entry.
            if (std::find(s.touching.begin(), s.touching.end(), p) == s.touching.end()) {
                notify(trig.collider->GetGameObject(), *other.collider);
                notify(other.collider->GetGameObject(), *trig.collider);
            }
        }
    }
    // Swapping hands over the results while both vectors keep their storage for later steps.
    std::swap(s.touching, s.nowTouching);
}

void Physics::Install() {
    state().installed = true;
}

bool Physics::Installed() {
    return state().installed;
}

}  // namespace Engine
