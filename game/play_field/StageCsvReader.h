#pragma once
// Reads the stage file of a stage id into its rows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/play_field/BlockPutData.h"
#include "game/play_field/StageCheck.h"

namespace GameScene {

class StageCsvReader : public Engine::Component {
  public:
    // The rows of stage id `stageNo` (the parameter is an id), one per line in file order.
    // A missing or broken file is logged once and replaced by another layout of the same
    // level, else by the last layout built, so a build always gets a playable stage.
    std::vector<BlockPutData> ResBlockPutData(int32_t stageNo);

    // The id whose file the last call returned (0 for the built-in layout).
    int32_t LastReadId() const { return lastReadId; }

    // "StageDataCsv/stage_csv_<id>".
    static std::string FilePath(int32_t stageId);
    // Reads one file and applies the build rules; false with the first problem otherwise.
    static bool TryRead(int32_t stageId, std::vector<BlockPutData>& rows, StageIssue& problem);
    // A small playable layout for when no stage file can be read at all.
    static const char* const BUILT_IN_LAYOUT;

  private:
    bool readChecked(int32_t stageId, std::vector<BlockPutData>& rows);
    bool isKnownBad(int32_t stageId) const;

    std::vector<int32_t> badIds;  // reported once each
    std::vector<BlockPutData> lastGoodRows;
    int32_t lastGoodId = 0;
    int32_t lastReadId = 0;
};

}  // namespace GameScene
