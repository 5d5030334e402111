#pragma once
// The debug options' facade: one implementation for the whole run, the development one in
// development builds and the null one otherwise. The run is the installed Engine::Runtime.
#include <memory>

#include "game/app/DebugMenu/IDebugOptionImpl.h"

namespace GameScene::DebugMenu {

class DebugOption : public IDebugOptionImpl {
  public:
    static IDebugOptionImpl& Instance();

    int32_t StageProgression() const override { return Instance().StageProgression(); }
    int32_t OwnedStar() const override { return Instance().OwnedStar(); }
    DebugMenu::LadderEvaluation LadderEvaluation() const override {
        return Instance().LadderEvaluation();
    }
    void SetStageProgression(int32_t stage) override { Instance().SetStageProgression(stage); }
    void SetOwnedStar(int32_t star) override { Instance().SetOwnedStar(star); }
    void SetLadderEvaluation(DebugMenu::LadderEvaluation evaluation) override {
        Instance().SetLadderEvaluation(evaluation);
    }

  private:
    static std::unique_ptr<IDebugOptionImpl> createInstance();
};

}  // namespace GameScene::DebugMenu
