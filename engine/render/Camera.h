#pragma once
// A perspective (or orthographic) view of the layers in its culling mask.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera : public Component {
  public:
    enum class ClearFlags { SolidColor, DepthOnly, Nothing };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float aspect = 0;  // width / height; 0 follows the screen
    bool orthographic = false;
    float orthographicSize = 5.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    int depth = 0;                       // lower draws first
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    bool SeesLayer(int layer) const { return (cullingMask >> layer) & 1u; }
    float Aspect() const;
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // Screen pixels from the lower-left corner; z = distance along the view axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // `screen.z` is the distance from the camera along its view axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
};

// The scene's sun: direction from its transform's forward.
class Light : public Component {
  public:
    Color color{1, 0.98f, 0.94f, 1};
    float intensity = 1.0f;
    Color ambient{0.55f, 0.55f, 0.6f, 1};
};

}  // namespace Engine
