/*
 * Places objects in a tree and converts between local and world space. Only the local values are
 * stored as truth; world values are worked out through the parent chain, and world setters convert
 * back to local ones. The world matrix is cached until a setter calls moved(), which marks the
 * whole subtree stale. Changes of parent or sibling order also raise a counter in the current
 * Runtime, so that code which sorted by hierarchy can tell its order is out of date.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
unsigned long& orderVersion() {
    return Runtime::Current().Hierarchy().orderVersion;
}
}  // namespace

unsigned long Transform::OrderVersion() {
    return orderVersion();
}

// Goes through the parent's matrix, so this transform's own cached matrix is neither needed nor
// rebuilt.
Vector3 Transform::Position() const {
    return parent ? parent->LocalToWorldMatrix().MultiplyPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 worldPosition) {
    localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    moved();
}

Quaternion Transform::Rotation() const {
    return parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quaternion worldRotation) {
    // Takes the parent's turn off the front: under a parent turned 30 degrees about y, a world
    // turn of 90 about y is stored as 60.
    localRotation = parent ? (parent->Rotation().Inverse() * worldRotation).Normalized()
                           : worldRotation.Normalized();
    moved();
}

Vector3 Transform::LossyScale() const {
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (worldStale) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
        // The parent's matrix is refreshed first by the recursion, so a matrix that is not stale
        // has no stale ancestor; moved() relies on this to stop early.
        world = parent ? parent->LocalToWorldMatrix() * local : local;
        worldStale = false;
    }
    return world;
}

void Transform::markMoved() {
    worldStale = true;
    for (Transform* c : children) c->moved();
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return LocalToWorldMatrix().Inverse().MultiplyPoint(world);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - Position();
    // Nearer than about 1e-6 units there is no usable direction, so the rotation is left as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

// Leaves the transform in no list at all, neither a parent's children nor the scene's roots;
// SetParent must add it to one of them straight afterwards.
void Transform::detach() {
    if (parent) {
        auto& sib = parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent = nullptr;
    } else {
        owner->GetScene().removeRoot(*this);
    }
    moved();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
    // The world pose has to be read before detach(), while the old parent still contributes to it.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    detach();
    ++orderVersion();
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
    } else {
        owner->GetScene().addRoot(*this);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // Divides the parent's scale out per axis: world scale 6 under a parent scaled 2 gives
        // local 3. On an axis where the parent's scale is 0 the world value is stored undivided.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    moved();
    owner->GetScene().Refresh(*owner);
}

int Transform::SiblingIndex() const {
    const auto& sib = parent ? parent->children : owner->GetScene().Roots();
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? -1 : static_cast<int>(it - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent) return;
    auto& sib = parent->children;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Moves this child to the end and keeps the others in order: for A in [A, B, C] the result is
    // [B, C, A].
    if (it != sib.end()) std::rotate(it, it + 1, sib.end());
    ++orderVersion();
}

// Walks one name per level: "a/b" looks for "a" here, then for "b" below it. The first child with
// a matching name is taken and the search never goes back to a later namesake. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children)
            if (c->owner->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = parent; p; p = p->parent)
        if (p == &other) return true;
    return false;
}

}  // namespace Engine
