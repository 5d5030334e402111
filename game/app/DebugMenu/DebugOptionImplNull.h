/*
 * Stands in for the development answer behind the same interface and keeps no state: a value
 * passed to a setter is dropped, so the next read still gives stage 1, 0 stars or None.
 */
#pragma once
// The release answer: fixed values, and every change ignored.
#include "game/app/DebugMenu/IDebugOptionImpl.h"

namespace GameScene::DebugMenu {

class DebugOptionImplNull : public IDebugOptionImpl {
  public:
    int32_t StageProgression() const override { return 1; }
    int32_t OwnedStar() const override { return 0; }
    DebugMenu::LadderEvaluation LadderEvaluation() const override {
        return DebugMenu::LadderEvaluation::None;
    }
    void SetStageProgression(int32_t) override {}
    void SetOwnedStar(int32_t) override {}
    void SetLadderEvaluation(DebugMenu::LadderEvaluation) override {}
};

}  // namespace GameScene::DebugMenu
