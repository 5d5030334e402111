#pragma once
// One coin. On the field it stands in a gap between blocks and is picked up when the cat
// passes through it; on the HUD the same component marks the coin that flies to the
// counter, which ignores contacts and only has its animation driven.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Animator;
class Collider;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

class CoinController : public Engine::Component {
  public:
    enum class AnimationId : int32_t { Idle = 0, Get = 1 };

    Engine::Animator* ani = nullptr;
    // True for the HUD's flying coins.
    bool isUI = false;

    static constexpr const char* ANIM_IDLE = "StarWaitingAnim";
    static constexpr const char* ANIM_GET = "StarRotationAnim";

    void Setup(GameSceneManager* setManager);
    void AnimationChange(AnimationId setAnime);

    void OnTriggerEnter(Engine::Collider& other) override;
    void Update() override;
    void OnDisable() override;

    // Inspection for tests and tools.
    GameSceneManager* Manager() const { return manager; }
    bool IsCoinGet() const { return isCoinGet; }

  protected:
    // One coin into the purse; tests stand in for the manager.
    virtual void coinCntupWork(Engine::Vector3 pos);
    virtual void playGetSound();

  private:
    GameSceneManager* manager = nullptr;
    bool isCoinGet = false;
    // The frame of the pick-up; the coin is removed on a later one.
    int64_t getFrame = 0;
};

}  // namespace GameScene
