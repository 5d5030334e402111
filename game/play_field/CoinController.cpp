#include "game/play_field/CoinController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "game/app/SoundController.h"
#include "game/play_field/GameSceneManager.h"

namespace GameScene {

void CoinController::Setup(GameSceneManager* setManager) {
    manager = setManager;
}

void CoinController::AnimationChange(AnimationId setAnime) {
    if (!ani) return;
    switch (setAnime) {
        case AnimationId::Get:
            ani->Play(ANIM_GET, 0, 1.0f);
            break;
        case AnimationId::Idle:
            ani->Play(ANIM_IDLE, 0, 1.0f);
            break;
    }
}

void CoinController::OnTriggerEnter(Engine::Collider& /*other*/) {
    // The cat's body may enter more than once in a frame: the first contact counts.
    if (isUI || isCoinGet) return;
    isCoinGet = true;
    getFrame = Engine::Time::FrameCount();
    coinCntupWork(GetTransform().Position());
    playGetSound();
}

void CoinController::Update() {
    // Removed on the frame after the pick-up, ready for the next build.
    if (isCoinGet && Engine::Time::FrameCount() > getFrame) {
        isCoinGet = false;
        GetGameObject().SetActive(false);
    }
}

void CoinController::OnDisable() {
    // A coin switched off before its removal ran must still be ready for the next build.
    isCoinGet = false;
}

void CoinController::coinCntupWork(Engine::Vector3 pos) {
    if (manager) manager->CoinCntupWork(pos);
}

void CoinController::playGetSound() {
    if (manager && manager->SoundController)
        manager->SoundController->PlaySound(SoundController::SoundType::SE, "MyCat_star", 1.0f,
                                            0.5f);
}

}  // namespace GameScene
