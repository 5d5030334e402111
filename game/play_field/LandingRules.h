#pragma once
// Where a road's far end came down: on which block of the straight run ahead, and whether
// on its just point.
#include "engine/core/Math.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/RoadSuccessData.h"

namespace GameScene {

// One block of the stage as the landing test sees it.
struct LandingBlock {
    Engine::Vector3 position;  // where it is now
    Engine::Vector3 basePos;   // its rest position
    BlockData data;
};

class LandingRules {
  public:
    // Just-point radii: half the marker widths outside and inside bonus mode.
    static constexpr float JUST_RADIUS_NORMAL = 0.175f;
    static constexpr float JUST_RADIUS_BONUS = 0.275f;

    // Candidates are the blocks after `hereBlockNo` up to the next turn of the row; the
    // first whose circle holds `endPos` wins.
    static RoadSuccessData JudgeLanding(Engine::Vector3 endPos, const LandingBlock* blocks,
                                        int blockNum, int hereBlockNo, bool isBonusMode);
};

}  // namespace GameScene
