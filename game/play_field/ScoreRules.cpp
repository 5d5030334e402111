/*
 * Computes points, chain, coins, timing and stage numbers from the arguments alone, with no stored
 * state. ApplyLanding updates the caller's ChainState, whose bonus flag and chain counter are what
 * AddScorePt takes for each block of a landing. The perfect count goes into StagePerfectPercent,
 * and a percentage into IncentiveCoin.
 */
#include "game/play_field/ScoreRules.h"

#include <algorithm>
#include <cmath>

namespace GameScene {

void ScoreRules::ApplyLanding(ChainState& chain, const RoadSuccessData& r) {
    const bool perfect = IsPerfect(r);
    if (perfect) {
        // With JumpBlockCnt 2, a perfect in bonus mode adds 3 to the chain, while the first
        // perfect sets it to 2.
        if (chain.isBonusMode)
            chain.successChainNum += r.JumpBlockCnt + 1;
        else if (r.JumpBlockCnt >= 1)
            chain.successChainNum = r.JumpBlockCnt;
        chain.isBonusMode = true;
        chain.justSuccessCnt += r.JumpBlockCnt + 1;
    } else {
        chain.isBonusMode = false;
        chain.successChainNum = 0;
    }
}

int32_t ScoreRules::AddScorePt(bool isBonusMode, int32_t successChainNum, int32_t decPt) {
    if (!isBonusMode) return 1;
    const int32_t d = successChainNum - decPt;
    switch (d) {
        case 0:
            return 5;
        case 1:
            return 10;
        case 2:
            return 20;
        default:
            // A d of 3 gives 40, a d of 4 gives 80.
            return 40 * d - 80;
    }
}

int32_t ScoreRules::StagePerfectPercent(int32_t justSuccessCnt, int32_t blockNum) {
    // With one block there is nothing to cross, and blockNum - 1 would divide by zero.
    if (blockNum <= 1) return 0;
    // Single precision on purpose: 7 of 10 must come out as 70, not 69.
    const float pct =
        static_cast<float>(justSuccessCnt) / static_cast<float>(blockNum - 1) * 100.0f;
    return std::min(static_cast<int32_t>(std::floor(pct)), 100);
}

int32_t ScoreRules::IncentiveCoin(int32_t pt) {
    pt = std::min(pt, 100);
    if (pt <= 54) return pt / 5;
    // 54 pays 10, 55 pays 12 and 100 pays 30.
    return 10 + 2 * ((pt - 50) / 5);
}

float ScoreRules::CameraMoveTime(float playerMoveTime) {
    float t = playerMoveTime - CAMERA_FOLLOW_DELAY;
    // A walk of 1.0 s gives 0.75 s; one of 0.4 s would leave 0.15 s and is raised to 0.3 s.
    if (t <= CAMERA_MOVE_MIN) t = CAMERA_MOVE_MIN;
    return t;
}

int32_t ScoreRules::NextStageNo(int32_t nowStageNo) {
    return nowStageNo >= MAX_STAGE_NO ? MAX_STAGE_NO : nowStageNo + 1;
}

int32_t ScoreRules::AddCoins(int32_t have, int32_t add) {
    // Summed in 64 bits, since two int32_t values could overflow before the clamp.
    int64_t sum = static_cast<int64_t>(have) + add;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

bool ScoreRules::IsContinueOffered(bool isContinuePlay, int32_t hereBlockNo, int32_t nowScore) {
    if (isContinuePlay) return false;
    // Nothing to save on a fall from the start block with an empty score.
    if (hereBlockNo == 0) return nowScore > 0;
    return true;
}

}  // namespace GameScene
