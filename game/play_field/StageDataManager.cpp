/*
 * Turns a stage number into the id of the stage to build. Numbers 1 to 10 are their own id. Higher
 * ones first get a level, fixed up to stage 50 and drawn by weight above it, and then a random id
 * inside that level. The tables in the header drive both steps, and the two static lookups read
 * the same id bounds, so draw and lookups change together.
 */
#include "game/play_field/StageDataManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace GameScene {

const char* StageLvName(StageLv lv) {
    switch (lv) {
        case StageLv::ExEasy:
            return "ExEasy";
        case StageLv::Easy:
            return "Easy";
        case StageLv::Normal:
            return "Normal";
        case StageLv::Hard:
            return "Hard";
        case StageLv::ExHard:
            return "ExHard";
    }
    return "ExEasy";
}

StageLv StageDataManager::LevelOfId(int32_t stageId) {
    for (size_t k = 0; k < stageLvLine.size(); ++k)
        if (stageId <= stageLvLine[k]) return static_cast<StageLv>(k);
    return StageLv::ExHard;
}

void StageDataManager::DrawableIds(StageLv lv, int32_t& first, int32_t& last) {
    size_t k = static_cast<size_t>(lv);
    last = stageLvLine[k];
    // The draw Range(L + 1, H) + 1 never gives the first id above the lower bound.
    first = k == 0 ? 1 : stageLvLine[k - 1] + 2;
}

StageLv StageDataManager::drawLevel(int32_t stageNo) {
    if (stageNo <= stageLine[1]) return StageLv::Easy;
    if (stageNo <= stageLine[2]) return StageLv::Normal;
    // d runs from 0 to 99, so Easy, Normal and Hard get 30 % each and ExHard 10 %. For example, d
    // = 65 passes the bounds 30 and 60, which makes k 3, Hard.
    int32_t d = Engine::Random::Range(0, 100);
    int32_t k = 1;
    for (size_t i = 1; i + 1 < stageCategory.size(); ++i)
        if (d >= stageCategory[i]) ++k;
    return static_cast<StageLv>(k);
}

int32_t StageDataManager::ResStageId(int32_t stageNo, int32_t preStageNo) {
    // Stage numbers below 1 never come from play; build the first layout for them.
    if (stageNo < 1) return 1;
    if (stageNo <= stageLine[0]) return stageNo;
    // A repeat of the last id draws the level again as well as the id.
    while (true) {
        size_t k = static_cast<size_t>(drawLevel(stageNo));
        // drawLevel gives Easy or higher, so k - 1 stays inside the table. Easy draws 11 to 24 and
        // adds 1, giving ids 12 to 25.
        int32_t id = Engine::Random::Range(stageLvLine[k - 1] + 1, stageLvLine[k]) + 1;
        Engine::Log::InfoF("stageId:::{}", id);
        if (id != preStageNo) return id;
        Engine::Log::Info("----------------- 再抽選");
    }
}

}  // namespace GameScene
