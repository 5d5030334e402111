/*
 * Checks how a stage number is turned into a stage id and how ids map to levels. ResStageId gets
 * the stage number and the id used before: the first ten stages return their own number, later
 * ones draw at random from the ids of their level and must not repeat the previous id. The tests
 * feed each drawn id back in as the previous one and count the results over thousands of draws.
 * The last test compares the id ranges with the same limits directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/play_field/StageDataManager.h"

using namespace GameScene;

namespace {

class StageIdDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed repeats the same draws on each run, so the counting tests cannot pass once
        // and fail the next time.
        Engine::Random::InitState(4242);
        filter = Engine::Log::Filter();
        Engine::Log::SetFilter(Engine::LogLevel::Error);  // the draw logs each id
    }
    void TearDown() override { Engine::Log::SetFilter(filter); }
    Engine::LogLevel filter = Engine::LogLevel::Info;
    StageDataManager mgr;
};

TEST_F(StageIdDraw, FirstTenStagesUseTheirOwnId) {
    for (int32_t no = 1; no <= 10; ++no) {
        SCOPED_TRACE(no);
        EXPECT_EQ(mgr.ResStageId(no, 0), no);
        // A declined continue rebuilds the same layout.
        EXPECT_EQ(mgr.ResStageId(no, no), no);
    }
}

TEST_F(StageIdDraw, LaterStagesDrawFromTheirLevelAndNeverRepeat) {
    // Stages 11 to 30 use ids 12 to 25, and 31 to 50 use 27 to 40. The cases take the ends of both
    // spans, where a limit off by one would show.
    struct Case {
        int32_t stageNo;
        int32_t lo, hi;  // ids the level may give
    } cases[] = {
        {11, 12, 25}, {30, 12, 25}, {31, 27, 40}, {40, 27, 40}, {50, 27, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageNo);
        // 61 slots let ids up to 60 serve directly as the index.
        std::array<int, 61> seen{};
        int32_t pre = 0;
        // With 14 ids in a range, 2000 draws give each about 143 hits, so an id that never turns
        // up is missing from the draw and not just unlucky.
        for (int i = 0; i < 2000; ++i) {
            int32_t id = mgr.ResStageId(c.stageNo, pre);
            ASSERT_GE(id, c.lo);
            ASSERT_LE(id, c.hi);
            ASSERT_NE(id, pre);
            ++seen[static_cast<size_t>(id)];
            pre = id;
        }
        for (int32_t id = c.lo; id <= c.hi; ++id) EXPECT_GT(seen[static_cast<size_t>(id)], 0) << id;
    }
}

TEST_F(StageIdDraw, LosingStage40DrawsAnotherNormalLayout) {
    // Each Normal id is the lost one once, including 27 and 40, where a redraw could slip out of
    // the range.
    for (int32_t lost = 27; lost <= 40; ++lost) {
        int32_t id = mgr.ResStageId(40, lost);
        EXPECT_NE(id, lost);
        EXPECT_EQ(StageDataManager::LevelOfId(id), StageLv::Normal);
    }
}

TEST_F(StageIdDraw, AboveFiftyAllUpperLevelsWithExHardAboutOneInTen) {
    constexpr int DRAWS = 20000;
    std::array<int, STAGE_LV_NUM> perLevel{};
    std::array<int, 61> perId{};
    int32_t pre = 0;
    for (int i = 0; i < DRAWS; ++i) {
        // The stage number runs from 51 to 1000 and starts over, so the shares have to hold far
        // above 50 too.
        int32_t id = mgr.ResStageId(51 + i % 950, pre);
        ASSERT_NE(id, pre);
        ASSERT_GE(id, 12);
        ASSERT_LE(id, 60);
        ++perLevel[static_cast<size_t>(StageDataManager::LevelOfId(id))];
        ++perId[static_cast<size_t>(id)];
        pre = id;
    }
    EXPECT_EQ(perLevel[0], 0);
    // LevelOfId counts these ids to the level that starts right after them, yet the draw must
    // leave them out.
    for (int32_t never : {11, 26, 41, 51}) EXPECT_EQ(perId[static_cast<size_t>(never)], 0) << never;
    struct Share {
        StageLv lv;
        double expected;
    } shares[] = {
        {StageLv::Easy, 0.3}, {StageLv::Normal, 0.3}, {StageLv::Hard, 0.3}, {StageLv::ExHard, 0.1}};
    for (const Share& s : shares) {
        SCOPED_TRACE(StageLvName(s.lv));
        // The tolerance is absolute: a share of 0.3 means about 6000 of the 20000 draws, and 5600
        // to 6400 pass.
        double got = perLevel[static_cast<size_t>(s.lv)] / static_cast<double>(DRAWS);
        // The redraw on a repeat shifts the shares slightly; 20000 draws keep noise near 0.3%.
        EXPECT_NEAR(got, s.expected, 0.02);
    }
}

TEST_F(StageIdDraw, RedrawIsLogged) {
    std::vector<std::string> lines;
    Engine::Log::SetFilter(Engine::LogLevel::Info);
    int sink =
        Engine::Log::AddSink([&](Engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
    int redraws = 0;
    for (int i = 0; i < 200; ++i) {
        // Cleared for each draw, so the last line belongs to this draw and has to carry the id
        // finally returned, after any redraw line.
        lines.clear();
        int32_t id = mgr.ResStageId(20, 12);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "stageId:::" + std::to_string(id));
        for (const std::string& l : lines) redraws += l == "----------------- 再抽選";
    }
    Engine::Log::RemoveSink(sink);
    // One in 14 Easy draws hits id 12 and must be drawn again.
    EXPECT_GT(redraws, 0);
}

TEST(StageLevels, IdRangesMatchTheDraw) {
    struct Case {
        StageLv lv;
        int32_t first, last;
    } cases[] = {{StageLv::ExEasy, 1, 10},
                 {StageLv::Easy, 12, 25},
                 {StageLv::Normal, 27, 40},
                 {StageLv::Hard, 42, 50},
                 {StageLv::ExHard, 52, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(StageLvName(c.lv));
        // DrawableIds writes its answer into these two. No expected value is 0, so a variable left
        // untouched fails.
        int32_t first = 0, last = 0;
        StageDataManager::DrawableIds(c.lv, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(StageDataManager::LevelOfId(c.first), c.lv);
        EXPECT_EQ(StageDataManager::LevelOfId(c.last), c.lv);
        // For ExEasy this asks about id 0, which counts to that level as well.
        EXPECT_EQ(StageDataManager::LevelOfId(c.first - 1), c.lv);  // 11, 26 ... never drawn
    }
}

}  // namespace
