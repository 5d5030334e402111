/*
 * Derives the view and projection from the transform and the lens fields on each call, so a
 * changed field counts at once. World points pass through view, projection and viewport (0 to 1
 * across the picture) to pixels; ScreenToWorldPoint goes back by geometry, without inverting a
 * matrix.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace Engine {

float Camera::Aspect() const {
    if (aspect > 0) return aspect;
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left at one, so a scaled camera object doesn't stretch the view.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        // The size is half the height: 5 at aspect 2 spans -10 to 10 by -5 to 5.
        float h = orthographicSize, w = h * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClip, farClip);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = ViewMatrix().MultiplyPoint(world);
    Matrix4x4 proj = ProjectionMatrix();
    Vector3 ndc = proj.MultiplyPoint(view);
    // Depth is taken from view space, not the projection, because ScreenToWorldPoint expects a
    // distance.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()),
            v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float nx = screen.x / static_cast<float>(Screen::Width()) * 2 - 1;
    float ny = screen.y / static_cast<float>(Screen::Height()) * 2 - 1;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, screen.z};
    } else {
        // Half the view height at distance 1: 60 degrees gives about 0.577, so 5.77 at distance
        // 10.
        float t = std::tan(fieldOfView * DEG2RAD * 0.5f);
        view = {nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z};
    }
    const Transform& tr = GetTransform();
    return tr.Position() + tr.Rotation() * view;
}

}  // namespace Engine
