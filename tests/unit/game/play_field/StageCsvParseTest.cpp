/*
 * Checks how StageCheck::ParseRows turns stage text into BlockPutData rows, from line breaks
 * through column values to the issues raised for broken lines. Two outcomes are kept apart: an
 * unknown size or flag falls back to a default and still parses, while a wrong column count, a bad
 * number or an empty line makes the call fail. The first two tests go through parse, and the last
 * calls ParseRows directly to collect the issues as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play_field/StageCheck.h"

using namespace GameScene;

namespace {

// The result comes back through ok, so a caller can still look at the rows of a text that failed.
std::vector<BlockPutData> parse(const std::string& text, bool& ok) {
    std::vector<BlockPutData> rows;
    ok = StageCheck::ParseRows(text, rows);
    return rows;
}

TEST(StageCsvParse, LineBreaksAndRowCount) {
    // A failed text keeps its good rows: with a blank line in the middle, both rows around it are
    // read. One break at the end closes the last row, and a second one makes an empty line. CR LF
    // has to count as a single break, or every such row would be followed by an empty line.
    struct Case {
        const char* name;
        std::string text;
        size_t rows;
        bool ok;
    } cases[] = {
        {"LF with final break", "0,L,1,No,No\n1,L,1,No,No\n", 2, true},
        {"no final break", "0,L,1,No,No\n1,L,1,No,No", 2, true},
        {"CR LF", "0,L,1,No,No\r\n1,L,1,No,No\r\n2,L,1,No,No\r\n", 3, true},
        {"CR only", "0,L,1,No,No\r1,L,1,No,No\r", 2, true},
        {"mixed", "0,L,1,No,No\r\n1,L,1,No,No\n2,L,1,No,No\r3,L,1,No,No", 4, true},
        {"blank line in the middle", "0,L,1,No,No\n\n1,L,1,No,No\n", 2, false},
        {"two final breaks", "0,L,1,No,No\n1,L,1,No,No\n\n", 2, false},
        {"CR LF blank line", "0,L,1,No,No\r\n\r\n1,L,1,No,No\r\n", 2, false},
        {"empty text", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        auto rows = parse(c.text, ok);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(StageCsvParse, ColumnsReadByTheirRules) {
    // Yes and Move both set a flag, and tokens are compared without trimming, so " Yes" reads as
    // false. Signed numbers such as +12 and -2 are accepted; their range is not judged at this
    // stage.
    struct Case {
        const char* line;
        int32_t blockNo;
        SizeType size;
        int32_t distanceLv;
        bool rootChange;
        bool move;
    } cases[] = {
        {"0,L,1,No,No", 0, SizeType::Normal, 1, false, false},
        {"3,M,2,Yes,No", 3, SizeType::Small, 2, true, false},
        {"4,S,3,No,Yes", 4, SizeType::VerySmall, 3, false, true},
        {"5,M,1,Move,Move", 5, SizeType::Small, 1, true, true},
        // Anything but the exact tokens reads as the default.
        {"6,m,1,yes,YES", 6, SizeType::Normal, 1, false, false},
        {"7,s,1, Yes,Yes ", 7, SizeType::Normal, 1, false, false},
        {"8, M,1,No,No", 8, SizeType::Normal, 1, false, false},
        {"9,LL,1,No,No", 9, SizeType::Normal, 1, false, false},
        {"10,,0,,", 10, SizeType::Normal, 0, false, false},
        // Columns after the fifth are ignored.
        {"11,S,4,Yes,Yes,extra,,x", 11, SizeType::VerySmall, 4, true, true},
        {"+12,L,-2,No,No", 12, SizeType::Normal, -2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool ok = false;
        auto rows = parse(c.line, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].BlockNo, c.blockNo);
        EXPECT_EQ(rows[0].BlockSize, c.size);
        EXPECT_EQ(rows[0].DistanceLv, c.distanceLv);
        EXPECT_EQ(rows[0].IsRootChange, c.rootChange);
        EXPECT_EQ(rows[0].IsMove, c.move);
    }
}

TEST(StageCsvParse, MalformedRowsNameTheirLine) {
    // 4294967297 is 2^32 + 1 and would wrap to a harmless-looking 1 in 32 bits, so it has to be
    // refused.
    struct Case {
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"0,L,1,No,No\n1,L,1,No\n", 2, "4 columns"},
        {"0,L,1,No,No\n1\n", 2, "1 column;"},
        {"0,L,1,No,No\nx,L,1,No,No\n", 2, "BlockNo \"x\""},
        {"0,L,1,No,No\n1,L,two,No,No\n", 2, "DistanceLv \"two\""},
        {"0,L,1,No,No\n 1,L,1,No,No\n", 2, "BlockNo \" 1\""},
        {"0,L,1,No,No\n1,L,1.5,No,No\n", 2, "DistanceLv \"1.5\""},
        {"0,L,1,No,No\n1,L,4294967297,No,No\n", 2, "DistanceLv"},
        {"0,L,1,No,No\n1,L,,No,No\n", 2, "DistanceLv \"\""},
        {"0,L,1,No,No\r\n1,L,1,No,No\r\n\r\n3,L,1,No,No\r\n", 3, "empty line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BlockPutData> rows;
        std::vector<StageIssue> issues;
        EXPECT_FALSE(StageCheck::ParseRows(c.text, rows, &issues));
        // One bad line must raise exactly one issue. The last text also jumps from BlockNo 1 to 3,
        // and that must not add a second one here.
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].line, c.line);
        EXPECT_NE(issues[0].message.find(c.says), std::string::npos) << issues[0].message;
    }
}

}  // namespace
