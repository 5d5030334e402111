#pragma once
// The just-point marker of one block: a small mark at the block's centre showing where a
// perfect landing lies, in a normal and a bonus look, following its block when it moves
// or dips.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Material;
}  // namespace Engine

namespace GameScene {

class BlockController;

class JustpointController : public Engine::Component {
  public:
    static constexpr float JUSTPOINT_Y_POS = 0.3f;
    static constexpr float SYNC_TIME = 1.0f;

    // Set by the template.
    Engine::GameObject* markObjNormal = nullptr;
    Engine::GameObject* markObjBonus = nullptr;
    std::vector<Engine::GameObject*> matObj;  // parts whose material carries the colour

    void Init(BlockController& trgBlock);
    void ChangeW(Engine::Vector3 baseScale, bool isBonusMove);
    void MarkerColorRenew(float colorPt);
    // Follow the block's dip for a second.
    void SyncBlockSinkDown();

    BlockController* TrgBlock() const { return trgBlock; }
    bool IsSyncBlockMove() const { return isSyncBlockMove; }

    void LateUpdate() override;

  private:
    BlockController* trgBlock = nullptr;
    bool isSyncBlockMove = false;
    std::vector<Engine::Material*> mat;
    // Game-clock seconds left of the dip window; counted here rather than by a timed
    // routine so that a landing allocates nothing.
    float syncRemain = 0;
};

}  // namespace GameScene
