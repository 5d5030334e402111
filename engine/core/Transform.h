#pragma once
// Position, rotation and scale of a scene object within its parent.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) {
        localPosition = p;
        moved();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) {
        localRotation = q.Normalized();
        moved();
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation = Quaternion::Euler(e);
        moved();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        localScale = s;
        moved();
    }

    Vector3 Position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion Rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const {
        return LocalToWorldMatrix().MultiplyPoint(local);
    }
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }

    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(Vector3 eulerDelta) {
        localRotation = (localRotation * Quaternion::Euler(eulerDelta)).Normalized();
        moved();
    }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    Transform* Parent() const { return parent; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform& GetChild(int index) const { return *children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children; }
    int SiblingIndex() const;
    void SetAsLastSibling();
    // "a/b/c" below this transform, inactive objects included; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    // Changes whenever a move in the hierarchy may change the order objects are visited in.
    static unsigned long OrderVersion();

  private:
    friend class GameObject;
    friend class Scene;
    void detach();
    // The pose in the world changed: the cached matrices of this transform and of everything
    // below it are stale. A stale transform's children are stale too (a matrix is only ever
    // built after its parent's), so marking stops at one that already is.
    void moved() {
        if (!worldStale) markMoved();
    }
    void markMoved();

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale{1, 1, 1};
    // LocalToWorldMatrix, kept while nothing above or at this transform moves.
    mutable Matrix4x4 world;
    mutable bool worldStale = true;
};

}  // namespace Engine
