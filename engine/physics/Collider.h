#pragma once
// Trigger volumes and bodies. When a body starts to overlap a trigger, both objects'
// components get OnTriggerEnter once; staying inside sends nothing more.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace Engine {

class Collider : public Component {
  public:
    enum class Shape { Box, Sphere };
    Shape shape = Shape::Box;
    Vector3 center{};       // local
    Vector3 size{1, 1, 1};  // box, local
    float radius = 0.5f;    // sphere, local (scaled by the largest axis)
    bool isTrigger = false;

    // World-space bounds used for overlap tests (boxes as axis-aligned bounds).
    void WorldBounds(Vector3& min, Vector3& max) const;
    bool Overlaps(const Collider& other) const;

    // Joins the contact step while enabled.
    void OnEnable() override;
    void OnDisable() override;
};

// Marks a moving body; contacts need one on at least one side.
class Rigidbody : public Component {
  public:
    bool isKinematic = true;

    // A body turning up on an object changes which of its pairs count.
    void OnEnable() override;
};

}  // namespace Engine
