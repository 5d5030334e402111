/*
 * Checks which layout StageCsvReader returns for a stage id, and what it returns instead when that
 * id's file is missing or broken. Each fixture case gets an empty temporary resource root, writes
 * the stage files it needs and collects log lines through a sink. LastReadId then tells which file
 * supplied the rows, so a silent fallback cannot pass as a good read. The last test reads the
 * project's own resources instead, to see that those files load without a fallback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/play_field/StageCheck.h"
#include "game/play_field/StageCsvReader.h"

using namespace GameScene;
namespace fs = std::filesystem;

namespace {

// A resource folder of our own, with only the stage files a case writes.
class StageReaderFallback : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old root and log filter are read before they are replaced, so that TearDown can put
        // them back for the tests that follow.
        oldRoot = Engine::Resources::Root();
        root =
            fs::temp_directory_path() /
            ("catroad_stage_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A seed and test name can repeat from run to run, so leftovers of an earlier run are
        // cleared first. A stale stage file would otherwise serve as a fallback.
        fs::remove_all(root);
        fs::create_directories(root / "StageDataCsv");
        Engine::Resources::SetRoot(root);
        filter = Engine::Log::Filter();
        Engine::Log::SetFilter(Engine::LogLevel::Info);
        // Anything that is not an error lands in warnings, so an Info line would also fail the
        // cases that expect that list to be empty.
        sink = Engine::Log::AddSink([this](Engine::LogLevel lv, std::string_view t) {
            (lv == Engine::LogLevel::Error ? errors : warnings).emplace_back(t);
        });
    }
    void TearDown() override {
        // The sink holds this fixture's this pointer, so it must be gone before the fixture is
        // destroyed.
        Engine::Log::RemoveSink(sink);
        Engine::Log::SetFilter(filter);
        Engine::Resources::SetRoot(oldRoot);
        fs::remove_all(root);
    }
    void write(int id, const std::string& text) {
        // Binary mode keeps "\r\n" as written on every platform. The temporary stream closes at
        // the end of the statement, so the file is complete before a reader opens it.
        std::ofstream(root / "StageDataCsv" / ("stage_csv_" + std::to_string(id)), std::ios::binary)
            << text;
    }
    // Rows numbered from 0 with the same gap throughout: straight(2, 1) gives
    // "0,L,1,No,No\n1,L,1,No,No\n".
    static std::string straight(int blocks, int gap) {
        std::string s;
        for (int i = 0; i < blocks; ++i)
            s += std::to_string(i) + ",L," + std::to_string(gap) + ",No,No\n";
        return s;
    }

    fs::path oldRoot, root;
    int sink = 0;
    Engine::LogLevel filter = Engine::LogLevel::Info;
    std::vector<std::string> errors, warnings;
    StageCsvReader reader;
};

TEST_F(StageReaderFallback, ReadsAGoodFileAsItIs) {
    // CRLF line ends must not spoil the last column, and M has to come out as SizeType::Small.
    write(3, "0,L,1,No,No\r\n1,M,2,No,No\r\n2,L,1,No,No\r\n");
    auto rows = reader.ResBlockPutData(3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].BlockSize, SizeType::Small);
    EXPECT_EQ(rows[1].DistanceLv, 2);
    EXPECT_EQ(reader.LastReadId(), 3);
    EXPECT_TRUE(errors.empty());
}

// The builder ignores a start row's flags, so a file with them is still its own layout.
TEST_F(StageReaderFallback, StartRowFlagsDoNotReplaceTheFile) {
    for (const char* start : {"0,L,1,Yes,No\n", "0,L,1,No,Yes\n", "0,M,7,Move,Move\n"}) {
        SCOPED_TRACE(start);
        // File 13 is a ready fallback whose row 1 has distance 1. Reading 2 from row 1 therefore
        // proves that file 12 itself was used.
        write(13, straight(3, 1));
        write(12, std::string(start) + "1,L,2,No,No\n2,L,1,No,No\n");
        StageCsvReader fresh;
        errors.clear();
        warnings.clear();
        auto rows = fresh.ResBlockPutData(12);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].DistanceLv, 2);
        EXPECT_EQ(fresh.LastReadId(), 12);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// Framing is judged when stages are made, not when they are played: a row that drifts out
// of shot is still built as it stands.
TEST_F(StageReaderFallback, ARowOutOfShotIsStillItsOwnLayout) {
    // A fallback to this file would show as 3 rows instead of 6.
    write(13, straight(3, 1));
    const std::string drifting = straight(6, 2);
    ASSERT_FALSE(StageCheck::CheckText(drifting).empty()) << "the case must drift out of shot";
    write(12, drifting);
    auto rows = reader.ResBlockPutData(12);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(reader.LastReadId(), 12);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(StageReaderFallback, BrokenFileFallsBackWithinItsLevelAndIsLoggedOnce) {
    // Each case breaks one file in its own way. The expected text starts with the path, followed
    // for a bad row by its line counted from 1, so a fault in the second row is reported as ":2:".
    struct Case {
        const char* name;
        int32_t badId;
        std::string text;  // empty = no file
        const char* logged;
    } cases[] = {
        {"missing", 14, "", "StageDataCsv/stage_csv_14: stage file not found"},
        {"short row", 15, "0,L,1,No,No\n1,L,1\n2,L,1,No,No\n", "StageDataCsv/stage_csv_15:2: "},
        {"bad number", 16, "0,L,1,No,No\n1,L,1,No,No\n2,L,one,No,No\n",
         "StageDataCsv/stage_csv_16:3: DistanceLv"},
        {"numbering", 17, "0,L,1,No,No\n5,L,1,No,No\n2,L,1,No,No\n",
         "StageDataCsv/stage_csv_17:2: BlockNo 5"},
        {"geometry", 18, "0,L,1,No,No\n1,L,0,No,No\n2,L,1,No,No\n",
         "StageDataCsv/stage_csv_18:2: block 1 overlaps block 0"},
        {"too many rows", 19, straight(31, 1), "StageDataCsv/stage_csv_19: 31 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next id of the level is the good one the build falls back to.
        int32_t good = c.badId + 1;
        write(good, straight(3, 1));
        if (!c.text.empty()) write(c.badId, c.text);
        StageCsvReader fresh;
        errors.clear();
        warnings.clear();
        // The good file must be served on each of the three passes, while the error and the
        // replacement warning are logged on one of them only.
        for (int pass = 0; pass < 3; ++pass) {
            auto rows = fresh.ResBlockPutData(c.badId);
            EXPECT_EQ(rows.size(), 3u);
            EXPECT_EQ(fresh.LastReadId(), good);
        }
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests for a prefix, so the rest of the message may change freely.
        EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("replaced by StageDataCsv/stage_csv_" + std::to_string(good)),
                  std::string::npos)
            << warnings[0];
        // Ids overlap between cases: 15 is the good file of the first and the broken one of the
        // second. Emptying the folder leaves each case with its own files only.
        fs::remove_all(root / "StageDataCsv");
        fs::create_directories(root / "StageDataCsv");
    }
}

TEST_F(StageReaderFallback, WholeLevelBrokenUsesTheLastGoodLayout) {
    // This read gives the reader a good layout to remember; its five rows are what the Hard ids
    // must get later.
    write(5, straight(5, 1));
    ASSERT_EQ(reader.ResBlockPutData(5).size(), 5u);
    // No Hard file exists at all.
    auto rows = reader.ResBlockPutData(44);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(reader.LastReadId(), 5);
    // Each missing Hard file is reported once, however often the level is drawn.
    size_t once = errors.size();
    // Hard ids run from 42 to 50, so trying the whole level gives nine errors, one for each id.
    EXPECT_EQ(once, 9u);
    reader.ResBlockPutData(47);
    reader.ResBlockPutData(44);
    EXPECT_EQ(errors.size(), once);
}

TEST_F(StageReaderFallback, NothingReadableStillBuildsAStage) {
    // With an empty folder and nothing read before, the rows come from no file, which LastReadId
    // shows as 0. They must still pass the same row checks as a stage file.
    auto rows = reader.ResBlockPutData(1);
    EXPECT_EQ(reader.LastReadId(), 0);
    std::vector<StageIssue> issues;
    StageCheck::CheckRows(rows, issues);
    EXPECT_GE(rows.size(), 2u);
    EXPECT_TRUE(issues.empty());
    EXPECT_FALSE(errors.empty());
}

TEST(StageReader, ShippedFilesLoadThroughTheResources) {
    // This test has no fixture, so the guard's destructor restores the root, even if an exception
    // ends the test early.
    struct Restore {
        fs::path old = Engine::Resources::Root();
        ~Restore() { Engine::Resources::SetRoot(old); }
    } restore;
    Engine::Resources::SetRoot(fs::path(CATROAD_SOURCE_DIR) / "resources");
    StageCsvReader reader;
    // The first and last drawable id of each of the five levels. An id that had to be replaced
    // would show as a different LastReadId.
    for (int32_t id : {1, 10, 12, 25, 27, 40, 42, 50, 52, 60}) {
        SCOPED_TRACE(id);
        auto rows = reader.ResBlockPutData(id);
        EXPECT_EQ(reader.LastReadId(), id);
        EXPECT_GE(rows.size(), 3u);
    }
}

}  // namespace
