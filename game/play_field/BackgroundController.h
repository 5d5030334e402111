#pragma once
// Raises the two upper layers of the backdrop step by step as the cat gets through a stage.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace GameScene {

class BackgroundController : public Engine::Component {
  public:
    enum class PartsType : int32_t { Middle = 0, Top = 1, Bottom = 2 };

    static constexpr float MOVE_TIME = 0.4f;

    void Init(Engine::GameObject* bgObj);
    void BackgroundReset();
    void BgProgressAnime(int32_t nowBlock, int32_t maxBlock);

    // Local height of a layer at `stageProgress` percent of the stage.
    float resProgress(float stageProgress, PartsType pType) const;

    void OnDestroy() override;

    // Inspection for tests and tools.
    Engine::Transform* MiddleParts() const { return bgParts_middle; }
    Engine::Transform* TopParts() const { return bgParts_top; }

  private:
    Engine::GameObject* backgroundObj = nullptr;
    Engine::Transform* bgParts_middle = nullptr;
    Engine::Transform* bgParts_top = nullptr;
    Engine::Sequence seq_middleParts;
    Engine::Sequence seq_topParts;
    float middleStY = -3.6f;
    float middleEndY = -2.6f;
    float topStY = -1.4f;
    float topEndY = 0.0f;
};

}  // namespace GameScene
