#pragma once
// The five stage-id levels.
#include <cstdint>

namespace GameScene {

enum class StageLv : int32_t { ExEasy = 0, Easy = 1, Normal = 2, Hard = 3, ExHard = 4 };

constexpr int STAGE_LV_NUM = 5;

const char* StageLvName(StageLv lv);

}  // namespace GameScene
