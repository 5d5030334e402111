/*
 * Turns the text of a stage file into rows, lays those rows out as blocks and reports what would
 * keep the stage from being built or crossed. Text goes through ParseRows to BlockPutData rows,
 * then through Layout to positions, directions and travel, on which CheckRows tests overlaps and
 * road lengths. CheckText runs the whole chain and adds style notes and the framing check.
 * Findings gather in a list of StageIssue, where lint entries do not count as errors. CheckRows
 * takes row r to be line r + 1, so it needs rows from a text whose lines all parsed.
 */
#include "game/play_field/StageCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/play_field/StageFraming.h"

namespace GameScene {
namespace {

using Engine::Vector3;

// Slack for rounding: blocks that merely touch, with du equal to ri + rj, are not reported as
// overlapping.
constexpr float EPS = 1e-3f;

// Calls visit(lineNo, line) for each line; a final line break adds no line.
template <typename F>
void forEachLine(std::string_view text, F&& visit) {
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        visit(++lineNo, text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size()) {
            bool cr = text[pos] == '\r';
            ++pos;
            if (cr && pos < text.size() && text[pos] == '\n') ++pos;  // CR LF is one break
        }
    }
}

// Up to `max` fields split at commas; returns the total field count.
size_t splitFields(std::string_view line, std::string_view* out, size_t max) {
    // An empty line counts as one empty field, and a trailing comma adds one. Counting goes on
    // past max without writing to out, so parseRow accepts extra columns and ignores them. Fields
    // are views into the line and keep their spaces.
    size_t n = 0;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        std::string_view field = line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (n < max) out[n] = field;
        ++n;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return n;
}

bool parseInt32(std::string_view s, int32_t& out) {
    // std::from_chars does not accept a leading plus sign, so one is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be used up: "3x" and "3 " both fail.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // Parsing to 64 bits lets 3000000000 get this far, to be refused here instead of being changed
    // by the cast.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The letters sit one step away from the enum names: M is Small and S is VerySmall. Anything else,
// a lower-case m included, becomes Normal; CheckText notes such tokens as lint.
SizeType parseSize(std::string_view s) {
    if (s == "M") return SizeType::Small;
    if (s == "S") return SizeType::VerySmall;
    return SizeType::Normal;
}

bool parseFlag(std::string_view s) {
    return s == "Yes" || s == "Move";
}

constexpr size_t COLUMNS = 5;

// One row from one line; false with a reason when the line is malformed.
bool parseRow(std::string_view line, BlockPutData& row, std::string& why) {
    std::string_view f[COLUMNS];
    size_t n = splitFields(line, f, COLUMNS);
    if (n < COLUMNS) {
        why = line.empty() ? "empty line; every line is a row of 5 comma-separated columns"
                           : fmt::format(
                                 "{} column{}; a row needs 5 (BlockNo, BlockSize, "
                                 "DistanceLv, IsRootChange, IsMove)",
                                 n, n == 1 ? "" : "s");
        return false;
    }
    // The two numbers are the only columns whose content can fail a row. On failure row may be
    // partly filled, so the caller must drop it.
    if (!parseInt32(f[0], row.BlockNo)) {
        why = fmt::format("BlockNo \"{}\" is not a decimal integer", f[0]);
        return false;
    }
    if (!parseInt32(f[2], row.DistanceLv)) {
        why = fmt::format("DistanceLv \"{}\" is not a decimal integer", f[2]);
        return false;
    }
    row.BlockSize = parseSize(f[1]);
    row.IsRootChange = parseFlag(f[3]);
    row.IsMove = parseFlag(f[4]);
    return true;
}

// Half extents of a block's footprint along the two field axes (Right, Left), grown by
// everything its motion can sweep: the motion kind is drawn at build time, so both count.
void footprint(const StageLayoutBlock& b, float& alongRight, float& alongLeft) {
    float half = BlockData{}.BlockDis[static_cast<size_t>(b.size)] * 0.5f;
    // For a moving block with frontBackTravel 0.9, front grows by 0.9 and side by 0.8. The
    // absolute value matters because a negative DistanceLv can give a negative travel.
    float front = half + std::fabs(b.frontBackTravel);
    float side = half + (b.isMove ? StageCheck::SIDE_MOVE_WIDTH : 0.0f);
    if (b.vec == BlockVecType::Right) {
        alongRight = front;
        alongLeft = side;
    } else {
        alongRight = side;
        alongLeft = front;
    }
}

}  // namespace

// Both directions are unit vectors in the x-z plane at right angles to each other, so steps keep
// their length and a dot product with each gives independent field coordinates.
Vector3 StageCheck::Forward(BlockVecType vec) {
    const float s = std::sqrt(0.5f);
    return vec == BlockVecType::Right ? Vector3{s, 0, s} : Vector3{-s, 0, s};
}

float StageCheck::FrontBackTravel(const std::vector<BlockPutData>& rows, int putNo) {
    if (putNo - 1 < 0 || putNo + 1 >= static_cast<int>(rows.size())) return 0;
    // With a DistanceLv of 2 before the block and 3 after it, the travel is 0.45 x 2 = 0.9. Two
    // neighbours sliding towards each other use at most 0.9 of a positive DistanceLv between them.
    return FRONT_MOVE_RATE *
           static_cast<float>(std::min(rows[static_cast<size_t>(putNo)].DistanceLv,
                                       rows[static_cast<size_t>(putNo) + 1].DistanceLv));
}

void StageCheck::Layout(const std::vector<BlockPutData>& rows, std::vector<StageLayoutBlock>& out) {
    out.clear();
    const BlockData dis;
    for (size_t r = 0; r < rows.size(); ++r) {
        StageLayoutBlock b;
        bool edge = r == 0 || r + 1 == rows.size();
        b.size = edge ? SizeType::LL : rows[r].BlockSize;
        if (r == 0) {
            b.pos = FIRST_BLOCK_POS;
        } else {
            const StageLayoutBlock& prev = out.back();
            // Direction carries over from block to block, so one turn flag redirects the blocks
            // after it up to the next turn.
            b.vec = prev.vec;
            if (rows[r].IsRootChange)
                b.vec = b.vec == BlockVecType::Right ? BlockVecType::Left : BlockVecType::Right;
            b.isMove = rows[r].IsMove;
            // The centre distance is the width of the new block, not the previous one, plus its
            // DistanceLv. Positions build on each other, so a change here shifts every later block
            // too.
            float step =
                dis.BlockDis[static_cast<size_t>(b.size)] + static_cast<float>(rows[r].DistanceLv);
            b.pos = prev.pos + Forward(b.vec) * step;
            if (b.isMove) b.frontBackTravel = FrontBackTravel(rows, static_cast<int>(r));
        }
        // prev refers into out and must not be used after this push, which may move the elements.
        out.push_back(b);
    }
}

bool StageCheck::ParseRows(std::string_view text, std::vector<BlockPutData>& rows,
                           std::vector<StageIssue>* issues) {
    bool ok = true;
    std::string why;
    forEachLine(text, [&](int lineNo, std::string_view line) {
        BlockPutData row;
        if (parseRow(line, row, why)) {
            // Rows are appended, so the caller must pass an empty vector for indices to start at
            // the first line.
            rows.push_back(row);
        } else {
            ok = false;
            if (issues) issues->push_back({lineNo, why, false});
        }
    });
    return ok;
}

void StageCheck::CheckRows(const std::vector<BlockPutData>& rows, std::vector<StageIssue>& issues) {
    const int n = static_cast<int>(rows.size());
    if (n < 2) {
        issues.push_back({0,
                          fmt::format("{} row{}; a stage needs a start row and a goal row", n,
                                      n == 1 ? "" : "s"),
                          false});
        return;
    }
    if (n > MAX_ROWS) {
        issues.push_back(
            {0, fmt::format("{} rows; the block pools hold at most {}", n, MAX_ROWS), false});
        return;
    }
    bool numbered = true;
    for (int r = 0; r < n; ++r) {
        if (rows[static_cast<size_t>(r)].BlockNo != r) {
            issues.push_back({r + 1,
                              fmt::format("BlockNo {} on line {}; rows are numbered 0, 1, 2 ... "
                                          "in file order, so this must be {}",
                                          rows[static_cast<size_t>(r)].BlockNo, r + 1, r),
                              false});
            numbered = false;
        }
    }
    // The builder ignores them: the start block always faces Right and stands still.
    if (rows[0].IsRootChange || rows[0].IsMove)
        issues.push_back(
            {1, "the start row's turn and move flags are ignored; write No for both", true});
    // Layout goes by row order, and the messages below name blocks by row index, which matches
    // BlockNo only when the numbering holds.
    if (!numbered) return;

    std::vector<StageLayoutBlock> blocks;
    Layout(rows, blocks);
    const BlockData dis;

    // No two footprints overlap, wherever moving blocks are in their travel.
    for (int i = 0; i < n; ++i) {
        float ri, li;
        footprint(blocks[static_cast<size_t>(i)], ri, li);
        for (int j = i + 1; j < n; ++j) {
            float rj, lj;
            footprint(blocks[static_cast<size_t>(j)], rj, lj);
            Vector3 d = blocks[static_cast<size_t>(j)].pos - blocks[static_cast<size_t>(i)].pos;
            float du = std::fabs(Vector3::Dot(d, Forward(BlockVecType::Right)));
            float dv = std::fabs(Vector3::Dot(d, Forward(BlockVecType::Left)));
            // All footprints are aligned with the two axes, so two of them overlap only if their
            // extents overlap along both; a gap on one axis is enough to keep them apart.
            if (du < ri + rj - EPS && dv < li + lj - EPS) {
                bool moving =
                    blocks[static_cast<size_t>(i)].isMove || blocks[static_cast<size_t>(j)].isMove;
                issues.push_back({j + 1,
                                  fmt::format("block {} overlaps block {}{}", j, i,
                                              moving ? " within the travel of a moving block" : ""),
                                  false});
            }
        }
    }

    // Each crossing from block i to block i + 1 as the road makes it.
    for (int i = 0; i + 1 < n; ++i) {
        const StageLayoutBlock& from = blocks[static_cast<size_t>(i)];
        const StageLayoutBlock& to = blocks[static_cast<size_t>(i) + 1];
        if (i == 0 && to.vec != from.vec) {
            issues.push_back({2,
                              "block 1 turns, but a road from the start block never turns; "
                              "block 1 cannot be reached",
                              false});
            continue;
        }
        bool turn = i != 0 && to.vec != from.vec;
        Vector3 d = Forward(to.vec);
        float fromDis = dis.BlockDis[static_cast<size_t>(from.size)];
        // After a turn the road starts 0.95 from the centre, whatever the block's size. Straight
        // on, it starts at 0.45 of the width plus 0.05, which is also 0.95 for a width of 2.
        Vector3 start =
            turn ? from.pos + d * 0.95f : from.pos + Forward(from.vec) * (fromDis * 0.45f + 0.05f);
        Vector3 v = to.pos - start;
        // t is the distance along the road to the point level with the block's centre, h the
        // sideways distance of the centre from that line.
        float t = Vector3::Dot(v, d);
        float h = (v - d * t).Magnitude();
        float radius = dis.BlockDis[static_cast<size_t>(to.size)] * 0.5f;
        float travel = std::fabs(to.frontBackTravel);
        if (h >= radius - EPS) {
            issues.push_back({i + 2,
                              fmt::format("block {} lies {:.2f} off the line of the road from "
                                          "block {}; the road cannot land on it",
                                          i + 1, h, i),
                              false});
            continue;
        }
        // Half the chord that the road's line cuts from the landing circle: radius 1 and h 0.6
        // give 0.8. The test above keeps the root's argument positive.
        float reach = std::sqrt(radius * radius - h * h);
        float longest = t + travel - reach;  // shortest landing at the far end of its travel
        // The far edge of the block at the near end of its travel. With t 5, travel 0.9 and reach
        // 0.8, longest is 5.1 and shortest 4.9.
        float shortest = t - travel + reach;
        if (longest >= ROAD_MAX_LENGTH - EPS)
            issues.push_back(
                {i + 2,
                 fmt::format("crossing from block {} to block {} needs a road of {:.2f}; a road "
                             "is at most {:.0f} long",
                             i, i + 1, longest + EPS, ROAD_MAX_LENGTH),
                 false});
        else if (shortest <= ROAD_MIN_LENGTH)
            issues.push_back({i + 2,
                              fmt::format("block {} starts right at the road's base on block {}; "
                                          "even the shortest road overshoots it",
                                          i + 1, i),
                              false});
    }
}

bool StageCheck::HasErrors(const std::vector<StageIssue>& issues) {
    return std::any_of(issues.begin(), issues.end(), [](const StageIssue& i) { return !i.lint; });
}

std::vector<StageIssue> StageCheck::CheckText(std::string_view text) {
    std::vector<StageIssue> issues;
    std::vector<BlockPutData> rows;
    bool wellFormed = ParseRows(text, rows, &issues);

    // Tokens that parse but read as a default are almost always typos.
    forEachLine(text, [&](int lineNo, std::string_view line) {
        std::string_view f[COLUMNS];
        if (splitFields(line, f, COLUMNS) < COLUMNS) return;
        if (f[1] != "L" && f[1] != "M" && f[1] != "S")
            issues.push_back({lineNo,
                              fmt::format("BlockSize \"{}\" is not L, M or S; it reads as L", f[1]),
                              true});
        for (size_t c : {size_t{3}, size_t{4}})
            if (f[c] != "Yes" && f[c] != "Move" && f[c] != "No")
                issues.push_back({lineNo,
                                  fmt::format("{} \"{}\" is not Yes, Move or No; it reads as No",
                                              c == 3 ? "IsRootChange" : "IsMove", f[c]),
                                  true});
    });
    // Left-out rows would shift the row indices against the line numbers, so CheckRows is not run.
    // The sort merges the issues of the two passes by line.
    if (!wellFormed) {
        std::stable_sort(issues.begin(), issues.end(),
                         [](const StageIssue& a, const StageIssue& b) { return a.line < b.line; });
        return issues;
    }

    CheckRows(rows, issues);
    // Lint alone does not stop the framing check.
    if (!HasErrors(issues)) {
        std::vector<StageLayoutBlock> blocks;
        Layout(rows, blocks);
        StageFraming::Check(blocks, issues);
    }
    std::stable_sort(issues.begin(), issues.end(),
                     [](const StageIssue& a, const StageIssue& b) { return a.line < b.line; });
    return issues;
}

}  // namespace GameScene
