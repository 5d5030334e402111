#pragma once
// The main camera: its start pose, the glide that follows the cat in z after each
// crossing, and the shake after a fall. Only z changes during play.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/play_field/MainCameraRig.h"

namespace Engine {
class Camera;
}

namespace GameScene {

class GameSceneManager;
class BlockController;

class CameraController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    Engine::Camera* MainCamera = nullptr;

    static constexpr float FOCUS_INTERVAL = MainCameraRig::FOCUS_INTERVAL;
    static constexpr float GABURE_TIME = 0.3f;
    static constexpr float GABURE_STRENGTH = 0.5f;
    static constexpr int GABURE_VIBRATO = 20;
    static constexpr float GABURE_RANDOMNESS = 90.0f;

    void CameraMoveFirstPos();
    void CameraMove(BlockController& trgBlock, float moveTime);
    void Gabure(bool isActive);

    Engine::Vector3 FirstPos() const { return firstPos; }
    Engine::Vector3 CameraAngle() const { return cameraAngle; }
    Engine::Vector3 MoveGoalPos() const { return moveGoalPos; }
    bool IsGabure() const { return seqGabure.IsActive(); }
    bool IsMoving() const { return seqMove.IsActive(); }

    void OnDestroy() override;

  private:
    Engine::Vector3 firstPos{MainCameraRig::FIRST_POS};
    Engine::Vector3 cameraAngle{MainCameraRig::CAMERA_ANGLE};
    Engine::Vector3 moveGoalPos{};
    Engine::Sequence seqGabure;
    Engine::Sequence seqMove;
};

}  // namespace GameScene
