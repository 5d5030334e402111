/*
 * Moves the main camera through two independent sequences, one for the glide and one for the
 * shake. CameraMoveFirstPos ends both and restores the start pose; CameraMove glides to a rest
 * point computed from the target block and then notifies the manager, which must be set by then.
 */
#include "game/play_field/CameraController.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/GameSceneManager.h"

namespace GameScene {

void CameraController::CameraMoveFirstPos() {
    if (!MainCamera) return;
    // A new attempt starts from rest: no shake or glide may carry over.
    seqGabure.Kill(false);
    seqMove.Kill(false);
    Engine::Transform& t = MainCamera->GetTransform();
    t.SetPosition(firstPos);
    t.SetLocalEulerAngles(cameraAngle);
}

void CameraController::CameraMove(BlockController& trgBlock, float moveTime) {
    if (!MainCamera) return;
    moveGoalPos = MainCameraRig::RestPos(firstPos, trgBlock.GetTransform().Position());
    Engine::Transform& t = MainCamera->GetTransform();
    // A glide cut short here never reports its end; only the newest one does.
    seqMove.Kill(false);
    seqMove =
        Engine::Sequence::Create()
            .Append(Engine::Tweens::Move(t, moveGoalPos, moveTime).SetEase(Engine::Ease::OutSine))
            .AppendCallback([this] {
                // The exact goal is set before the manager hears of it, so its handler sees the
                // final position.
                MainCamera->GetTransform().SetPosition(moveGoalPos);
                manager->ReceiveCameraMoveEnd();
            });
}

void CameraController::Gabure(bool isActive) {
    // Killed on switching on as well, so shakes don't stack.
    seqGabure.Kill(false);
    if (!isActive || !MainCamera) return;
    seqGabure = Engine::Sequence::Create().Append(
        Engine::Tweens::ShakePosition(MainCamera->GetTransform(), GABURE_TIME, GABURE_STRENGTH,
                                      GABURE_VIBRATO, GABURE_RANDOMNESS, true));
    seqGabure.Play();
}

void CameraController::OnDestroy() {
    seqGabure.Kill(false);
    // The glide's callback captures this and must not outlive the component.
    seqMove.Kill(false);
}

}  // namespace GameScene
