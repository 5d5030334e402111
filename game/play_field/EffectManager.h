#pragma once
// The particle effects of the field: a burst over a block hit on its just point (one kind
// per chain level), the streak behind bonus mode, the goal marker, the clear effect and the
// dragonflies that cross the backdrop now and then. All are made once and switched.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace GameScene {

class BlockController;

class EffectManager : public Engine::Component {
  public:
    static constexpr int BURST_LEVELS = 3;

    Engine::Transform* EffectParent = nullptr;
    Engine::ParticleSystem* effBgStarline = nullptr;
    std::array<Engine::ParticleSystem*, 2> effBgDragonfly{};
    float dragonflyInterval = 6.0f;
    Engine::ParticleSystem* effClear = nullptr;
    std::array<Engine::Prefab, BURST_LEVELS> effBlockPerfectBase;
    int effBlockPerfectNum = 6;
    Engine::ParticleSystem* effGoalBlock = nullptr;

    static constexpr float BURST_TIME = 2.0f;
    static constexpr float DRAGONFLY_REST = 0.5f;
    static constexpr float GOAL_MARK_Y = 0.3f;

    void EffBlockJustAppear(Engine::Vector3 setPos, int32_t chainNum);
    void EffBgStarlineAppear(bool isActive);
    void EffGoalBlock(bool isActive, const BlockController* bCtr);
    void EffClearCtr(bool isActive);

    // The burst level of a chain count: 0, 1, or 2 for two and more.
    static int BurstLevel(int32_t chainNum);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Inspection for tests and tools.
    const std::vector<Engine::ParticleSystem*>& BurstPool(int level) const {
        return effBlock[static_cast<size_t>(level)];
    }
    int DragonflyShown() const { return dragonflyShown; }

  private:
    void createPool();
    void effDragonflyOn();
    void dragonflyOff();

    Engine::Sequence dragonflySeq;
    std::array<std::vector<Engine::ParticleSystem*>, BURST_LEVELS> effBlock;
    std::array<std::vector<Engine::Sequence>, BURST_LEVELS> effBlockSeq;
    // Index of the dragonfly shown by the pending cycle, -1 when none.
    int dragonflyShown = -1;
    bool poolCreated = false;
};

}  // namespace GameScene
