#pragma once
// The cat: created once, dressed as the equipped cat, put on blocks, walked along laid
// roads, dropped into the void after a miss and posed at a clear.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/play_field/NekoMotionType.h"

namespace Engine {
class Animator;
class Material;
class ParticleSystem;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;
class BlockController;

class PlayerController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    Engine::Prefab playerPrefab;

    // Height of the cat's pivot above a block's position.
    static constexpr float PlayerPosY = 0.75f;
    // Seconds of walk per world unit, and the shortest walk.
    static constexpr float MOVE_TIME_PER_UNIT = 0.18f;
    static constexpr int CAT_NUM = 12;
    static constexpr float FALL_DEPTH = 20.0f;

    float MoveTime() const { return moveTime; }
    static float CalcMoveTime(float distance);

    void Init();
    void PutPlayer(BlockController& trgBlock);
    void PlayerForwardChange(const Engine::Transform& trgBlock, bool isAnime);
    void PlayerMove(Engine::Vector3 moveEndPos, bool isSuccess);
    Engine::Vector3 AdjustPlayerPos(int32_t trgBlockNo) const;
    void PlayerObjectRenew(int32_t nekoId);
    void NekoMotionRenew(NekoMotionType setMotion);
    void FootstepEffectCtr(bool isActive);
    void CatGoalMotion();

    // Inspection for tests and tools.
    Engine::GameObject* ControlPlayerPrefab() const { return controlPlayerPrefab; }
    Engine::Vector3 MoveGoalPos() const { return moveGoalPos; }
    Engine::Animator* NekoAniCtr() const { return nekoAniCtr; }
    Engine::Material* MatCat() const { return matCat; }
    Engine::GameObject* ObjShadow() const { return objShadow; }

    void OnDestroy() override;

  private:
    void playerFall();
    void shadowDispCtr(bool isActive);
    void killMotion();

    Engine::GameObject* controlPlayerPrefab = nullptr;
    Engine::Vector3 moveGoalPos{};
    Engine::Animator* nekoAniCtr = nullptr;
    Engine::Material* matCat = nullptr;
    Engine::GameObject* meshObj = nullptr;
    Engine::ParticleSystem* effFootstep_R = nullptr;
    Engine::ParticleSystem* effFootstep_L = nullptr;
    Engine::GameObject* objShadow = nullptr;
    float moveTime = 0;

    // The walk or fall and the turn now running.
    Engine::Sequence seqMove;
    Engine::TweenHandle tweenTurn;
};

}  // namespace GameScene
