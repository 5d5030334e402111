#pragma once
// What a debug menu may read and change of the game without knowing the game scene.
#include <cstdint>

#include "game/app/DebugMenu/LadderEvaluation.h"

namespace GameScene::DebugMenu {

class IDebugOptionImpl {
  public:
    virtual ~IDebugOptionImpl() = default;

    virtual int32_t StageProgression() const = 0;
    virtual int32_t OwnedStar() const = 0;
    virtual DebugMenu::LadderEvaluation LadderEvaluation() const = 0;
    virtual void SetStageProgression(int32_t stage) = 0;
    virtual void SetOwnedStar(int32_t star) = 0;
    virtual void SetLadderEvaluation(DebugMenu::LadderEvaluation evaluation) = 0;
};

}  // namespace GameScene::DebugMenu
