/*
 * Holds stage layouts to the rules of StageCheck, first with hand-written text and then with the
 * files in the source tree. Text becomes BlockPutData rows in ParseRows, Layout places those rows
 * as blocks, and CheckText returns StageIssue values whose lint flag separates style notes from
 * errors. StageFraming measures the placed blocks against the camera's frame. The StageFiles tests
 * read real files through shipped, check each drawable id, and compare the levels and the first
 * ten stages with one another. They need CATROAD_SOURCE_DIR to lead to the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/play_field/StageCheck.h"
#include "game/play_field/StageCsvReader.h"
#include "game/play_field/StageDataManager.h"
#include "game/play_field/StageFraming.h"

using namespace GameScene;

namespace {

// Stage 2's shape: a straight row of still blocks that turns at the goal.
const char* GOOD = "0,L,1,No,No\n1,L,2,No,No\n2,L,2,No,No\n3,L,1,Yes,No\n";

// Makes n rows in which every even row from 2 on turns. Rows 0 and 1 must not, because a turn
// there raises an issue of its own. The test for too many rows asks for 31, one above the limit of
// 30.
std::string rowsText(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(i) + ",L,1," + (i % 2 == 0 && i > 1 ? "Yes" : "No") + ",No\n";
    return s;
}

// Puts one issue on each line, so that a failed check shows everything that was found.
std::string issuesText(const std::vector<StageIssue>& issues) {
    std::string s;
    for (const StageIssue& i : issues)
        s += std::to_string(i.line) + (i.lint ? " style: " : " error: ") + i.message + "\n";
    return s;
}

TEST(StageCheck, GoodLayoutHasNoIssues) {
    EXPECT_TRUE(StageCheck::CheckText(GOOD).empty()) << issuesText(StageCheck::CheckText(GOOD));
    auto builtIn = StageCheck::CheckText(StageCsvReader::BUILT_IN_LAYOUT);
    EXPECT_TRUE(builtIn.empty()) << issuesText(builtIn);
}

// One broken file per rule; each must be caught on the right line with the right reason.
TEST(StageCheck, CatchesEachKindOfBrokenFile) {
    // A line of 0 stands for a complaint about the file as a whole, such as too few or too many
    // rows. says is a part of the message, not all of it.
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
        bool lint;
    } cases[] = {
        {"row numbers skip", "0,L,1,No,No\n2,L,2,No,No\n2,L,1,No,No\n3,L,1,No,No\n", 2,
         "BlockNo 2 on line 2", false},
        {"row numbers start at 1", "1,L,1,No,No\n2,L,2,No,No\n3,L,1,No,No\n", 1, "must be 0",
         false},
        {"short row", "0,L,1,No,No\n1,L,2,No\n2,L,1,No,No\n", 2, "4 columns", false},
        {"number column", "0,L,1,No,No\n1,L,2,No,No\n2,L,x,No,No\n", 3, "DistanceLv \"x\"", false},
        {"blank line", "0,L,1,No,No\n1,L,2,No,No\n\n2,L,1,No,No\n", 3, "empty line", false},
        {"only a start row", "0,L,1,No,No\n", 0, "needs a start row and a goal row", false},
        {"empty file", "", 0, "0 rows", false},
        {"more rows than the pools", rowsText(31), 0, "at most 30", false},
        {"start row moves", "0,L,1,No,Yes\n1,L,2,No,No\n2,L,1,No,No\n", 1,
         "start row's turn and move flags are ignored", true},
        {"start row turns", "0,L,1,Yes,No\n1,L,2,No,No\n2,L,1,No,No\n", 1,
         "start row's turn and move flags are ignored", true},
        {"block 1 inside the start block", "0,L,1,No,No\n1,L,0,No,No\n2,L,1,No,No\n", 2,
         "block 1 overlaps block 0", false},
        {"sideways travel into the next run",
         "0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,Yes\n3,L,0,Yes,No\n4,L,1,No,No\n", 4,
         "block 3 overlaps block 2 within the travel of a moving block", false},
        {"gap longer than a road", "0,L,1,No,No\n1,L,13,No,No\n2,L,1,No,No\n", 2,
         "needs a road of 12.19", false},
        {"moving block drifts out of reach",
         "0,L,1,No,No\n1,L,2,No,No\n2,L,11,No,Yes\n3,L,11,No,No\n", 3, "needs a road of", false},
        {"turn right after the start", "0,L,1,No,No\n1,L,2,Yes,No\n2,L,1,No,No\n", 2,
         "block 1 cannot be reached", false},
        {"lower-case size", "0,L,1,No,No\n1,m,2,No,No\n2,L,1,No,No\n", 2,
         "BlockSize \"m\" is not L, M or S", true},
        {"lower-case flag", "0,L,1,No,No\n1,L,2,yes,No\n2,L,1,No,No\n", 2, "IsRootChange \"yes\"",
         true},
        // The camera keeps x = 0, so a straight row drifts out of the side of the frame.
        {"row drifts out of shot", "0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,1,No,No\n", 4,
         "with the cat on block 3 and the camera at rest, its centre is out of shot", true},
        {"next block out of shot", "0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,1,No,No\n", 3,
         "with the cat on block 2 and the camera at rest, the centre of block 3 is out of shot",
         true},
        // Standing still, block 2 is in shot (see below); sliding, its travel leaves it.
        {"moving block slides out of shot",
         "0,L,1,No,No\n1,L,2,No,No\n2,L,3,No,Yes\n3,L,1,Yes,No\n", 3,
         "with the cat on block 2 and the camera at rest, its centre is out of shot", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto issues = StageCheck::CheckText(c.text);
        bool found = false;
        // Line, kind and text have to match in the same issue. Other issues may stand beside it,
        // because one broken row can break more than one rule.
        for (const StageIssue& i : issues)
            found = found || (i.line == c.line && i.lint == c.lint &&
                              i.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << issuesText(issues);
        // A style case must come without any error, while an error case may carry style notes as
        // well.
        EXPECT_EQ(StageCheck::HasErrors(issues), !c.lint) << issuesText(issues);
    }
}

TEST(StageCheck, StillBlockMayStandWhereAMovingOneMayNot) {
    // The same row as "sideways travel into the next run" with block 2 standing still:
    // the blocks then only touch.
    auto issues =
        StageCheck::CheckText("0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,0,Yes,No\n4,L,1,No,No\n");
    // This looks for errors alone, so a style note about this layout would not fail the test.
    EXPECT_FALSE(StageCheck::HasErrors(issues)) << issuesText(issues);
}

// The text differs from the case "moving block slides out of shot" in the move flag of block 2
// alone, so it is the travel that pushes that block out of the frame.
TEST(StageCheck, StillBlockNearTheFramesEdgeIsInShot) {
    auto issues = StageCheck::CheckText("0,L,1,No,No\n1,L,2,No,No\n2,L,3,No,No\n3,L,1,Yes,No\n");
    EXPECT_TRUE(issues.empty()) << issuesText(issues);
}

TEST(StageFraming, FiguresCountTheRestsOutOfShot) {
    struct Case {
        const char* text;
        int out;
        bool inside;  // the tightest centre keeps the margin
    } cases[] = {
        {GOOD, 0, true},
        {"0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,1,No,No\n", 2, false},  // drifts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BlockPutData> rows;
        // Measure works on placed blocks, so the text has to pass through ParseRows and Layout
        // first.
        ASSERT_TRUE(StageCheck::ParseRows(c.text, rows));
        std::vector<StageLayoutBlock> blocks;
        StageCheck::Layout(rows, blocks);
        const StageFraming::Figures f = StageFraming::Measure(blocks);
        // Both layouts have four blocks, and each block gives one rest.
        EXPECT_EQ(f.rests, 4);
        EXPECT_EQ(f.restsOutOfShot, c.out);
        // Comparing two truth values makes the test fail both when a good layout loses the margin
        // and when the drifting one keeps it.
        EXPECT_EQ(f.tightestCentreMargin >= StageFraming::CENTRE_MARGIN, c.inside)
            << f.tightestCentreMargin;
    }
}

TEST(StageCheck, LayoutFollowsTheBuilder) {
    std::vector<BlockPutData> rows;
    // The start row asks for size S and distance 5 and the goal row for size S, but both blocks
    // come out as LL and the first stands at its fixed place. The turn in row 3 lasts: row 4 does
    // not turn and still heads Left. The travel of block 3 uses the smaller of the distance levels
    // before and after it, 2 and 1.
    ASSERT_TRUE(StageCheck::ParseRows(
        "0,S,5,No,No\n1,L,1,No,No\n2,S,1,No,No\n3,M,2,Yes,Yes\n4,S,1,No,No\n", rows));
    std::vector<StageLayoutBlock> b;
    StageCheck::Layout(rows, b);
    // The loop below indexes cases by block, so a larger count would read past the end of that
    // array.
    ASSERT_EQ(b.size(), 5u);
    struct Case {
        SizeType size;
        BlockVecType vec;
        float step;  // distance from the previous block
        float travel;
    } cases[] = {
        {SizeType::LL, BlockVecType::Right, 0, 0},
        {SizeType::Normal, BlockVecType::Right, 2.9f, 0},
        {SizeType::VerySmall, BlockVecType::Right, 1.8f, 0},
        {SizeType::Small, BlockVecType::Left, 3.2f, 0.45f},  // 0.45 x min(2, 1)
        {SizeType::LL, BlockVecType::Left, 4.8f, 0},
    };
    for (size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].size, cases[i].size);
        EXPECT_EQ(b[i].vec, cases[i].vec);
        EXPECT_NEAR(b[i].frontBackTravel, cases[i].travel, 1e-5f);
        if (i == 0) {
            EXPECT_EQ(b[i].pos, StageCheck::FIRST_BLOCK_POS);
        } else {
            Engine::Vector3 d = b[i].pos - b[i - 1].pos;
            EXPECT_NEAR(d.Magnitude(), cases[i].step, 1e-4f);
            // The length alone would accept a step in the wrong direction, so x and z are also
            // compared with the expected heading scaled to that length.
            Engine::Vector3 f = StageCheck::Forward(cases[i].vec) * cases[i].step;
            EXPECT_NEAR(d.x, f.x, 1e-4f);
            EXPECT_NEAR(d.z, f.z, 1e-4f);
        }
    }
}

// Returns the file's bytes unchanged; binary mode keeps its own line breaks on platforms that
// would translate them. A file that cannot be opened gives empty text, which ParseRows accepts as
// zero rows, so callers have to check for that themselves.
std::string shipped(int32_t id) {
    std::ifstream in(
        std::string(CATROAD_SOURCE_DIR) + "/resources/StageDataCsv/stage_csv_" + std::to_string(id),
        std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(StageFiles, EveryDrawableIdShipsAValidFile) {
    for (int lv = 0; lv < STAGE_LV_NUM; ++lv) {
        int32_t first = 0, last = 0;
        StageDataManager::DrawableIds(static_cast<StageLv>(lv), first, last);
        // Both ends of the range belong to the level.
        for (int32_t id = first; id <= last; ++id) {
            SCOPED_TRACE(id);
            std::string text = shipped(id);
            // Stops at a missing or empty file, before the layout rules would report it as having
            // too few rows.
            ASSERT_FALSE(text.empty());
            auto issues = StageCheck::CheckText(text);
            // Style notes fail this test too, not just errors.
            EXPECT_TRUE(issues.empty()) << issuesText(issues);
        }
    }
}

// Averages over the files of one level. blocks, turns and moves are counts per file, while
// smallShare and gap are first averaged over a file's inner blocks. smallShare runs from 0 to 2,
// since a VerySmall block weighs 2.
struct LevelStats {
    double blocks = 0, smallShare = 0, gap = 0, turns = 0, moves = 0;
};

LevelStats stats(StageLv lv) {
    int32_t first = 0, last = 0;
    StageDataManager::DrawableIds(lv, first, last);
    LevelStats s;
    int files = 0;
    for (int32_t id = first; id <= last; ++id) {
        std::vector<BlockPutData> rows;
        // A file without inner rows would make the divisor below zero. Leaving it out of files as
        // well keeps it from pulling the averages down.
        if (!StageCheck::ParseRows(shipped(id), rows) || rows.size() < 3) continue;
        ++files;
        double inner = static_cast<double>(rows.size() - 2), small = 0, gap = 0;
        // The start and goal rows are skipped, as Layout gives those blocks their size whatever
        // the row says. Inner sizes L, M, S and S add up to 0 + 1 + 2 + 2 = 5, a share of 1.25.
        for (size_t r = 1; r + 1 < rows.size(); ++r) {
            small += rows[r].BlockSize == SizeType::VerySmall ? 2
                     : rows[r].BlockSize == SizeType::Small   ? 1
                                                              : 0;
            gap += rows[r].DistanceLv;
            s.turns += rows[r].IsRootChange;
            s.moves += rows[r].IsMove;
        }
        s.blocks += static_cast<double>(rows.size());
        s.smallShare += small / inner;
        s.gap += gap / inner;
    }
    // If no file was counted this is 0 / 0 in floating point, which gives a NaN, and the
    // comparisons in LevelsGetHarder then fail.
    s.blocks /= files;
    s.smallShare /= files;
    s.gap /= files;
    s.turns /= files;
    s.moves /= files;
    return s;
}

TEST(StageFiles, LevelsGetHarder) {
    StageLv order[] = {StageLv::Easy, StageLv::Normal, StageLv::Hard, StageLv::ExHard};
    // Each level is compared with the one before it, and a tie in any of the five figures fails.
    for (size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(StageLvName(order[k]));
        LevelStats a = stats(order[k - 1]), b = stats(order[k]);
        EXPECT_GT(b.blocks, a.blocks);
        EXPECT_GT(b.smallShare, a.smallShare);
        EXPECT_GT(b.gap, a.gap);
        EXPECT_GT(b.turns, a.turns);
        EXPECT_GT(b.moves, a.moves);
    }
}

TEST(StageFiles, FirstStagesTeachOneThingAtATime) {
    std::vector<BlockPutData> rows;
    ASSERT_TRUE(StageCheck::ParseRows(shipped(1), rows));
    for (const BlockPutData& r : rows) {
        EXPECT_FALSE(r.IsRootChange);
        EXPECT_FALSE(r.IsMove);
    }
    // 0 means that no stage was found. The lower bounds at the end reject it for both values.
    int firstTurn = 0, firstMove = 0;
    // Counting down lets the lowest id win, because later assignments overwrite earlier ones: with
    // turns in stages 7 and 3, firstTurn is first 7 and ends as 3.
    for (int32_t id = 10; id >= 1; --id) {
        // Each stage starts from an empty vector, so rows of the previous one cannot count towards
        // this id.
        rows.clear();
        ASSERT_TRUE(StageCheck::ParseRows(shipped(id), rows));
        for (const BlockPutData& r : rows) {
            if (r.IsRootChange) firstTurn = id;
            if (r.IsMove) firstMove = id;
        }
    }
    EXPECT_GE(firstTurn, 2);
    EXPECT_LE(firstTurn, 4);
    // The first moving block must come in a later stage than the first turn: with a turn in stage
    // 3, it has to appear in one of stages 4 to 8.
    EXPECT_GT(firstMove, firstTurn);
    EXPECT_LE(firstMove, 8);
}

}  // namespace
