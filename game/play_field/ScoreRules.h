#pragma once
// The pure arithmetic of a stage: points per block, the bonus chain, the perfect share,
// the coin reward and the timings the flow derives from the cat's walk.
#include <cstdint>

#include "game/play_field/RoadSuccessData.h"

namespace GameScene {

// The chain values a landing updates.
struct ChainState {
    bool isBonusMode = false;
    int32_t successChainNum = 0;
    int32_t justSuccessCnt = 0;
};

class ScoreRules {
  public:
    static constexpr int32_t MAX_STAGE_NO = 1000;
    // The camera follows this long after the cat has started walking ...
    static constexpr float CAMERA_FOLLOW_DELAY = 0.25f;
    // ... and never glides for less than this.
    static constexpr float CAMERA_MOVE_MIN = 0.3f;

    // A landing is a perfect when it hit a block on its just point.
    static bool IsPerfect(const RoadSuccessData& r) { return r.IsSuccess && r.IsJustpoint; }

    // Chain counter, bonus mode and perfect count after one landing.
    static void ApplyLanding(ChainState& chain, const RoadSuccessData& r);

    // Points of one block of a landing group; `decPt` counts the blocks after it.
    static int32_t AddScorePt(bool isBonusMode, int32_t successChainNum, int32_t decPt);

    // Share of the crossed blocks (the start block excluded) landed with perfects, 0-100.
    static int32_t StagePerfectPercent(int32_t justSuccessCnt, int32_t blockNum);

    // Coins paid out for a perfect percentage.
    static int32_t IncentiveCoin(int32_t pt);

    // Length of the camera's glide for a walk of `playerMoveTime` seconds.
    static float CameraMoveTime(float playerMoveTime);

    // The stage number that follows a clear.
    // The purse after adding `add` coins, kept within 0…INT32_MAX.
    static int32_t AddCoins(int32_t have, int32_t add);
    static int32_t NextStageNo(int32_t nowStageNo);

    // Whether the continue dialog offers a continue after a fall.
    static bool IsContinueOffered(bool isContinuePlay, int32_t hereBlockNo, int32_t nowScore);

    // Index 0-2 of the perfect sound after this one: the third repeats.
    static int32_t NextPerfectNum(int32_t perfectNum) {
        return perfectNum < 2 ? perfectNum + 1 : 2;
    }
};

}  // namespace GameScene
