/*
 * Applies the shared lens constants to a camera as a perspective view, leaving its pose alone.
 */
#include "game/play_field/MainCameraRig.h"

#include "engine/render/Camera.h"

namespace GameScene {

void MainCameraRig::SetUpLens(Engine::Camera& camera) {
    camera.orthographic = false;
    camera.fieldOfView = FIELD_OF_VIEW;
    camera.nearClip = NEAR_CLIP;
    camera.farClip = FAR_CLIP;
}

}  // namespace GameScene
