#pragma once
// One row of a stage file.
#include <cstdint>

#include "game/play_field/BlockData.h"

namespace GameScene {

struct BlockPutData {
    int32_t BlockNo = 0;
    SizeType BlockSize = SizeType::Normal;
    int32_t DistanceLv = 1;
    bool IsRootChange = false;
    bool IsMove = false;
};

}  // namespace GameScene
