#pragma once
// How the main camera sees the field and where it rests: its lens, its start pose and the
// pose a glide ends in. The scene, the camera controller and the stage checker's framing
// rule all read it here, so a stage is judged with the view the player gets.
#include "engine/core/Math.h"

namespace Engine {
class Camera;
}

namespace GameScene {

class MainCameraRig {
  public:
    static constexpr float FIELD_OF_VIEW = 60.0f;  // vertical, degrees
    static constexpr float NEAR_CLIP = 0.3f;
    static constexpr float FAR_CLIP = 200.0f;
    // The game area is a 9:16 portrait on every platform (the window letterboxes to it).
    static constexpr float PORTRAIT_ASPECT = 9.0f / 16.0f;
    static constexpr Engine::Vector3 FIRST_POS{0, 10, -3};
    static constexpr Engine::Vector3 CAMERA_ANGLE{45, 0, 0};
    // The camera's z offset from the block it follows.
    static constexpr float FOCUS_INTERVAL = -6.0f;

    static void SetUpLens(Engine::Camera& camera);
    // Where a glide towards a block standing at `target` ends: only z follows it.
    static Engine::Vector3 RestPos(Engine::Vector3 firstPos, Engine::Vector3 target) {
        return {firstPos.x, firstPos.y, target.z + FOCUS_INTERVAL};
    }
};

}  // namespace GameScene
