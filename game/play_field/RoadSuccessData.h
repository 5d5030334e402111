#pragma once
// Where a laid road's far end came down.
#include <cstdint>

namespace GameScene {

struct RoadSuccessData {
    // The end lies on a block.
    bool IsSuccess = false;
    // Which block, counted from the one after the cat's block (0); 0 on a miss.
    int32_t JumpBlockCnt = 0;
    // The end lies on that block's just point; implies IsSuccess.
    bool IsJustpoint = false;
};

}  // namespace GameScene
