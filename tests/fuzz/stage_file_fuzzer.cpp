// Stage files: any text either builds a stage the pools and the road can serve, or is
// refused with a reason; the checker tool and the run-time reader agree on which.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/play_field/StageCheck.h"

using GameScene::BlockPutData;
using GameScene::StageCheck;
using GameScene::StageIssue;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

size_t lineCount(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            ++n;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    // A last line without a break still counts; a final break adds none.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<BlockPutData> rows;
    std::vector<StageIssue> issues;
    const bool wellFormed = StageCheck::ParseRows(text, rows, &issues);
    // Every line is either a row or a reported malformed line.
    require(rows.size() + issues.size() == lineCount(text));
    require(wellFormed == issues.empty());
    for (const StageIssue& i : issues) require(i.line >= 1 && !i.message.empty() && !i.lint);

    // What the run-time reader accepts (well formed, build rules hold).
    bool buildable = wellFormed;
    if (wellFormed) {
        StageCheck::CheckRows(rows, issues);
        buildable = !StageCheck::HasErrors(issues);
    }

    // The checker tool refuses exactly what the reader refuses.
    const std::vector<StageIssue> all = StageCheck::CheckText(text);
    require(StageCheck::HasErrors(all) == !buildable);
    for (size_t k = 1; k < all.size(); ++k) require(all[k - 1].line <= all[k].line);

    if (!buildable) return 0;
    // A layout the builder accepts fits the pools and stays near the field: each crossing is
    // shorter than the longest road, so no block can lie far away.
    require(rows.size() >= 2 && rows.size() <= static_cast<size_t>(StageCheck::MAX_ROWS));
    for (size_t r = 0; r < rows.size(); ++r) require(rows[r].BlockNo == static_cast<int32_t>(r));
    std::vector<GameScene::StageLayoutBlock> blocks;
    StageCheck::Layout(rows, blocks);
    require(blocks.size() == rows.size());
    const float reach =
        static_cast<float>(StageCheck::MAX_ROWS) * (StageCheck::ROAD_MAX_LENGTH + 4);
    for (const auto& b : blocks) {
        require(std::isfinite(b.pos.x) && std::isfinite(b.pos.z) &&
                std::isfinite(b.frontBackTravel));
        require(std::fabs(b.pos.x) < reach && std::fabs(b.pos.z) < reach);
    }
    require(blocks.front().size == GameScene::SizeType::LL &&
            blocks.back().size == GameScene::SizeType::LL);
    return 0;
}
