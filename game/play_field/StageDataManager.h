#pragma once
// Maps a stage number to the stage id (the file) to build.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "game/play_field/StageLv.h"

namespace GameScene {

class StageDataManager : public Engine::Component {
  public:
    // The id to build for `stageNo`; `preStageNo` is the id built last time (0 before the
    // first build). Ids 1-10 for the first ten stages, then a random id of the stage's level
    // that differs from the last one.
    int32_t ResStageId(int32_t stageNo, int32_t preStageNo);

    // The level an id belongs to (ids outside 1-60 count to the nearest end).
    static StageLv LevelOfId(int32_t stageId);
    // The ids the draw can give for a level, first..last inclusive.
    static void DrawableIds(StageLv lv, int32_t& first, int32_t& last);

  private:
    static StageLv drawLevel(int32_t stageNo);

    // Last stage number of the fixed ids, of the Easy level and of the Normal level.
    static constexpr std::array<int32_t, 3> stageLine{10, 30, 50};
    // Highest stage id of each level, indexed by StageLv.
    static constexpr std::array<int32_t, 5> stageLvLine{10, 25, 40, 50, 60};
    // Cumulative percent bounds of the level draw above stage 50.
    static constexpr std::array<int32_t, 5> stageCategory{0, 30, 60, 90, 100};
};

}  // namespace GameScene
