#include "game/play_field/LandingRules.h"

namespace GameScene {

RoadSuccessData LandingRules::JudgeLanding(Engine::Vector3 endPos, const LandingBlock* blocks,
                                           int blockNum, int hereBlockNo, bool isBonusMode) {
    const float r = isBonusMode ? JUST_RADIUS_BONUS : JUST_RADIUS_NORMAL;
    for (int i = hereBlockNo + 1, k = 0; i < blockNum; ++i, ++k) {
        const LandingBlock& b = blocks[i];
        // A turn of the row ends the run the road can reach.
        if (k > 0 && b.data.BlockVec != blocks[i - 1].data.BlockVec) break;
        // A block sliding sideways counts at its rest position; only horizontal
        // distance counts.
        const bool sideways = b.data.IsMove && b.data.MoveVec == MoveType::RightAndLeft;
        Engine::Vector3 c = sideways ? b.basePos : b.position;
        c.y = endPos.y;
        const float d = Engine::Vector3::Distance(endPos, c);
        if (d < r) return {true, k, true};
        if (d < b.data.Dis() * 0.5f) return {true, k, false};
    }
    return {};
}

}  // namespace GameScene
