/*
 * Reads a stage's rows by id and falls back until it has a layout: the requested file, other
 * drawable ids of the same level, the last good layout, then the built-in one. TryRead parses and
 * checks one file; readChecked adds logging and a memory of bad ids. ResBlockPutData keeps the
 * last good rows and the id that the returned layout came from.
 */
#include "game/play_field/StageCsvReader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/play_field/StageDataManager.h"

namespace GameScene {

// Stage 1's shape: straight and still, short enough to stay in shot.
const char* const StageCsvReader::BUILT_IN_LAYOUT =
    "0,L,1,No,No\n"
    "1,L,2,No,No\n"
    "2,L,0,No,No\n";

std::string StageCsvReader::FilePath(int32_t stageId) {
    return "StageDataCsv/stage_csv_" + std::to_string(stageId);
}

bool StageCsvReader::TryRead(int32_t stageId, std::vector<BlockPutData>& rows,
                             StageIssue& problem) {
    rows.clear();
    std::string why;
    auto text = Engine::Resources::LoadText(FilePath(stageId), why);
    if (!text) {
        problem = {0, why == "not found" ? "stage file not found" : why, false};
        return false;
    }
    std::vector<StageIssue> issues;
    // CheckRows needs a row for each line, so it runs only after every line has parsed.
    if (StageCheck::ParseRows(*text, rows, &issues)) StageCheck::CheckRows(rows, issues);
    auto bad =
        std::find_if(issues.begin(), issues.end(), [](const StageIssue& i) { return !i.lint; });
    if (bad == issues.end()) return true;
    problem = *bad;
    // Rows are left empty on failure, so one candidate leaves no remains for the next.
    rows.clear();
    return false;
}

bool StageCsvReader::isKnownBad(int32_t stageId) const {
    return std::find(badIds.begin(), badIds.end(), stageId) != badIds.end();
}

bool StageCsvReader::readChecked(int32_t stageId, std::vector<BlockPutData>& rows) {
    if (isKnownBad(stageId)) return false;
    StageIssue problem;
    if (TryRead(stageId, rows, problem)) return true;
    // From here on the id is refused without reading the file, so its error is logged once per
    // reader.
    badIds.push_back(stageId);
    if (problem.line > 0)
        Engine::Log::ErrorF("{}:{}: {}", FilePath(stageId), problem.line, problem.message);
    else
        Engine::Log::ErrorF("{}: {}", FilePath(stageId), problem.message);
    return false;
}

std::vector<BlockPutData> StageCsvReader::ResBlockPutData(int32_t stageNo) {
    std::vector<BlockPutData> rows;
    // Taken before readChecked can add the id, so that the replacement warning appears only the
    // first time.
    bool wasBad = isKnownBad(stageNo);
    if (readChecked(stageNo, rows)) {
        lastGoodRows = rows;
        lastGoodId = lastReadId = stageNo;
        return rows;
    }
    // Another id of the same level, in a fixed order so the draw sequence is undisturbed.
    int32_t first = 0, last = 0;
    StageDataManager::DrawableIds(StageDataManager::LevelOfId(stageNo), first, last);
    int32_t span = last - first + 1;
    int32_t start = std::clamp(stageNo, first, last) - first;
    for (int32_t step = 1; step <= span; ++step) {
        // For ids 10 to 14 and stageNo 12 the order is 13, 14, 10, 11, then 12 itself, which is
        // skipped. For a stageNo outside the range, the clamp above picks the nearest end and the
        // whole range is tried.
        int32_t id = first + (start + step) % span;
        if (id == stageNo || !readChecked(id, rows)) continue;
        if (!wasBad) Engine::Log::WarningF("{} replaced by {}", FilePath(stageNo), FilePath(id));
        lastGoodRows = rows;
        lastGoodId = lastReadId = id;
        return rows;
    }
    if (!lastGoodRows.empty()) {
        if (!wasBad)
            Engine::Log::WarningF("{} replaced by the last built layout {}", FilePath(stageNo),
                                  FilePath(lastGoodId));
        lastReadId = lastGoodId;
        return lastGoodRows;
    }
    if (!wasBad) Engine::Log::WarningF("{} replaced by the built-in layout", FilePath(stageNo));
    rows.clear();
    StageCheck::ParseRows(BUILT_IN_LAYOUT, rows);
    // 0 marks the built-in layout, which comes from no file; lastGoodRows stays empty.
    lastReadId = 0;
    return rows;
}

}  // namespace GameScene
