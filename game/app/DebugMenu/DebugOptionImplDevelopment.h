#pragma once
// The development answer: reads and changes the running game through its flow manager.
#include "game/app/DebugMenu/IDebugOptionImpl.h"

namespace GameScene {
class GameSceneManager;
}

namespace GameScene::DebugMenu {

class DebugOptionImplDevelopment : public IDebugOptionImpl {
  public:
    // Without a game scene the reads give the release answers and changes are ignored.
    int32_t StageProgression() const override;
    int32_t OwnedStar() const override;
    DebugMenu::LadderEvaluation LadderEvaluation() const override { return ladderEvaluation; }
    void SetStageProgression(int32_t stage) override;
    void SetOwnedStar(int32_t star) override;
    void SetLadderEvaluation(DebugMenu::LadderEvaluation evaluation) override {
        ladderEvaluation = evaluation;
    }

  private:
    // The manager of the active scene, looked up on every use: one kept from an earlier
    // game scene would be gone once that scene is unloaded. Debug calls are rare.
    static GameSceneManager* getGameSceneManager();

    DebugMenu::LadderEvaluation ladderEvaluation = DebugMenu::LadderEvaluation::None;
};

}  // namespace GameScene::DebugMenu
