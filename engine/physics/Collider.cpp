/*
 * Computes the world shapes of colliders and tests two of them for overlap, and ties their
 * enabling to the contact registry in Physics. Sphere pairs are compared by distance; any pair
 * with a box is compared by axis-aligned bounds.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace Engine {

void Collider::WorldBounds(Vector3& mn, Vector3& mx) const {
    const Transform& t = GetTransform();
    Vector3 s = t.LossyScale();
    if (shape == Shape::Sphere) {
        // The absolute value lets mirrored objects keep a positive radius: radius 0.5 at scale (1,
        // -3, 2) becomes 1.5.
        float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        Vector3 c = t.TransformPoint(center);
        mn = c - Vector3{r, r, r};
        mx = c + Vector3{r, r, r};
        return;
    }
    Matrix4x4 m = t.LocalToWorldMatrix();
    Vector3 h = size * 0.5f;
    // Starts inside out, so the first corner replaces both limits.
    mn = {1e30f, 1e30f, 1e30f};
    mx = {-1e30f, -1e30f, -1e30f};
    // The three low bits of i choose the sign on each axis: i = 5 is +x, -y, +z. All eight corners
    // are needed because rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner =
            center + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        Vector3 w = m.MultiplyPoint(corner);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
    }
}

bool Collider::Overlaps(const Collider& o) const {
    if (shape == Shape::Sphere && o.shape == Shape::Sphere) {
        Vector3 a = GetTransform().TransformPoint(center),
                b = o.GetTransform().TransformPoint(o.center);
        Vector3 sa = GetTransform().LossyScale(), sb = o.GetTransform().LossyScale();
        float ra = radius * std::max({std::fabs(sa.x), std::fabs(sa.y), std::fabs(sa.z)});
        float rb = o.radius * std::max({std::fabs(sb.x), std::fabs(sb.y), std::fabs(sb.z)});
        // Comparing squares avoids a square root; spheres that just touch count as overlapping.
        return (a - b).SqrMagnitude() <= (ra + rb) * (ra + rb);
    }
    // A sphere is treated as its enclosing cube here, so it can overlap near a box corner before
    // its round surface gets there.
    Vector3 amin, amax, bmin, bmax;
    WorldBounds(amin, amax);
    o.WorldBounds(bmin, bmax);
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
           amin.z <= bmax.z && amax.z >= bmin.z;
}

void Collider::OnEnable() {
    // Only an object's first collider takes part in contacts.
    if (GetGameObject().GetComponent<Collider>() == this) Physics::Register(*this);
}

void Collider::OnDisable() {
    // Does nothing for a collider that never registered, such as an object's second one.
    Physics::Unregister(*this);
}

void Rigidbody::OnEnable() {
    // Each registry entry caches whether its object has a body; this makes the next Step look
    // again.
    Physics::BodiesChanged();
}

}  // namespace Engine
