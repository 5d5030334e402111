/*
 * Connects the debug options to the running game by looking up its GameSceneManager in the active
 * scene on each call. No pointer is kept between calls, so a scene change cannot leave a stale
 * one. Without a manager the getters answer 1 and 0, and the setters do nothing.
 */
#include "game/app/DebugMenu/DebugOptionImplDevelopment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/play_field/GameSceneManager.h"

namespace GameScene::DebugMenu {

GameSceneManager* DebugOptionImplDevelopment::getGameSceneManager() {
    GameSceneManager* found = nullptr;
    if (Engine::Scene* scene = Engine::SceneManager::ActiveScene()) {
        scene->Walk([&found](Engine::GameObject& o) {
            // Once one is found, the remaining visits return at once, so the first live, active
            // manager wins.
            if (found || o.IsDestroyed() || !o.ActiveInHierarchy()) return;
            found = o.GetComponent<GameSceneManager>();
        });
    }
    return found;
}

int32_t DebugOptionImplDevelopment::StageProgression() const {
    GameSceneManager* m = getGameSceneManager();
    return m ? m->NowStageNo() : 1;
}

int32_t DebugOptionImplDevelopment::OwnedStar() const {
    GameSceneManager* m = getGameSceneManager();
    return m ? m->HaveCoinNum() : 0;
}

void DebugOptionImplDevelopment::SetStageProgression(int32_t stage) {
    if (GameSceneManager* m = getGameSceneManager()) m->DebugMoveToDesiredStage(stage);
}

void DebugOptionImplDevelopment::SetOwnedStar(int32_t star) {
    if (GameSceneManager* m = getGameSceneManager()) m->CatBuy(star);
}

}  // namespace GameScene::DebugMenu
