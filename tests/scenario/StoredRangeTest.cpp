// Stored values from outside the game's range (an edited or damaged store) must not
// break the arithmetic of play.
#include <gtest/gtest.h>

#include <climits>

#include "game/play_field/ScoreRules.h"
#include "scenario/GameFixture.h"

namespace {

using GameScene::ScoreRules;

TEST(ScoreRulesRange, CoinsAndStagesStayInRange) {
    struct Case {
        // The sum is what gets clamped, not the balance first: -3 + 1 is -2 and becomes 0, where a
        // balance raised to 0 beforehand would give 1. INT32_MAX - 1 plus 30 must stop at
        // INT32_MAX instead of wrapping.
        int32_t have, add, want;
    } coins[] = {{10, 5, 15}, {INT32_MAX - 1, 30, INT32_MAX}, {0, -5, 0}, {-3, 1, 0}};
    for (const Case& c : coins) EXPECT_EQ(ScoreRules::AddCoins(c.have, c.add), c.want) << c.have;
    EXPECT_EQ(ScoreRules::NextStageNo(999), 1000);
    EXPECT_EQ(ScoreRules::NextStageNo(1000), 1000);
    // Adding one before limiting would overflow here, so the cap has to hold for any input.
    EXPECT_EQ(ScoreRules::NextStageNo(INT32_MAX), 1000);
}

class StoredRange : public GameTest::GameFixture {};

TEST_F(StoredRange, OutOfRangeStageAndCoinsAreBroughtIntoRangeAtStart) {
    struct Case {
        int32_t stage, coins;
        int32_t wantStage, wantCoins;
    } cases[] = {{INT32_MAX, INT32_MAX, 1000, INT32_MAX}, {-7, -5, 1, 0}, {0, 3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // The fixture is already set up when the body starts, so each case rebuilds it, and stores
        // its values before Boot.
        TearDown();
        runtime.Renew();
        SetUp();
        SetPref("userAgree", 1);
        SetPref("userNowStageNo", c.stage);
        SetPref("userHaveCoinNum", c.coins);
        Boot();
        ASSERT_TRUE(RunUntilState(GameScene::GameState::Wait));
        EXPECT_EQ(Manager().NowStageNo(), c.wantStage);
        EXPECT_EQ(Manager().HaveCoinNum(), c.wantCoins);
    }
}

}  // namespace
