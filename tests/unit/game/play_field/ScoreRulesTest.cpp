/*
 * Pins down the arithmetic of a stage's result: the points of each crossed block, the chain of
 * perfects, the percentage and the coins paid for it, and small rules such as camera time and the
 * continue offer. Tests of points go through Land, which first lets ScoreRules::ApplyLanding
 * update a ChainState and then asks AddScorePt for each block's points from the updated state. A
 * landing's own effect on the chain is therefore already part of its points. The remaining tests
 * call single functions with tables of inputs and results.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "game/play_field/ScoreRules.h"

using GameScene::ChainState;
using GameScene::RoadSuccessData;
using GameScene::ScoreRules;

namespace {

// jump is the number of blocks passed over, so the landing crosses jump + 1 blocks; the same holds
// for Perfect.
RoadSuccessData Hit(int jump) {
    return {true, jump, false};
}
RoadSuccessData Perfect(int jump) {
    return {true, jump, true};
}

// Applies a landing as the flow does and returns the points of its blocks, in crossing order.
std::vector<int> Land(ChainState& chain, const RoadSuccessData& r) {
    // The update has to come before the points are read: a first perfect switches bonus mode on
    // here and is then worth 5 instead of 1.
    ScoreRules::ApplyLanding(chain, r);
    std::vector<int> pts;
    const int n = r.JumpBlockCnt + 1;
    // The last argument counts down to 0, so the block landed on gets the full chain number and
    // the ones before it get less. Perfect(1) on a fresh chain leaves the chain at 1, and its two
    // blocks bring 5 and 10.
    for (int i = 0; i < n; ++i)
        pts.push_back(ScoreRules::AddScorePt(chain.isBonusMode, chain.successChainNum, n - 1 - i));
    return pts;
}

TEST(ScoreRules, PointsOfALandingAfterItsChainUpdate) {
    struct Case {
        const char* name;
        std::vector<RoadSuccessData> before;  // landings that set up the chain
        RoadSuccessData landing;
        int chainAfter;
        std::vector<int> points;
    };
    // In bonus mode chain numbers 0 to 5 are worth 5, 10, 20, 40, 80 and 120. A perfect adds every
    // block it crosses to the chain, except that the one which starts bonus mode adds one less.
    // Four perfects thus reach chain 3, and Perfect(1) then lifts it to 5, so its blocks count as
    // 4 and 5 and bring 80 and 120.
    const Case cases[] = {
        {"not a perfect, next block", {}, Hit(0), 0, {1}},
        {"not a perfect, three blocks ahead", {}, Hit(2), 0, {1, 1, 1}},
        {"first perfect, next block", {}, Perfect(0), 0, {5}},
        {"second perfect in a row", {Perfect(0)}, Perfect(0), 1, {10}},
        {"third perfect in a row", {Perfect(0), Perfect(0)}, Perfect(0), 2, {20}},
        {"fourth perfect in a row", {Perfect(0), Perfect(0), Perfect(0)}, Perfect(0), 3, {40}},
        {"fifth perfect in a row",
         {Perfect(0), Perfect(0), Perfect(0), Perfect(0)},
         Perfect(0),
         4,
         {80}},
        {"first perfect, two blocks ahead", {}, Perfect(1), 1, {5, 10}},
        {"perfect two ahead with chain 3 before",
         {Perfect(0), Perfect(0), Perfect(0), Perfect(0)},
         Perfect(1),
         5,
         {80, 120}},
        {"hit two ahead after a long chain",
         {Perfect(0), Perfect(2), Perfect(0)},
         Hit(1),
         0,
         {1, 1}},
        {"perfect after a plain hit starts over",
         {Perfect(0), Perfect(0), Hit(0)},
         Perfect(0),
         0,
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainState chain;
        // Just the effect on the chain matters here; the points of the landings that set it up are
        // dropped.
        for (const RoadSuccessData& b : c.before) Land(chain, b);
        // Land changes the chain inside this check, so the chain number has to be compared after
        // it.
        EXPECT_EQ(Land(chain, c.landing), c.points);
        EXPECT_EQ(chain.successChainNum, c.chainAfter);
    }
}

TEST(ScoreRules, FivePerfectsInARowAdd155) {
    ChainState chain;
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        auto pts = Land(chain, Perfect(0));
        // The running total is the start value of the sum, which makes 5 + 10 + 20 + 40 + 80 over
        // the five landings.
        total = std::accumulate(pts.begin(), pts.end(), total);
    }
    EXPECT_EQ(total, 155);
}

// The steps share one chain, so their order matters. justSuccessCnt reads 2, 2, 3, 3: a perfect
// adds all the blocks it crosses, and neither a plain hit nor a miss takes any away.
TEST(ScoreRules, ChainCountersAfterLandings) {
    ChainState chain;
    // A perfect two blocks ahead outside bonus mode: chain 1, two perfect blocks, bonus on.
    ScoreRules::ApplyLanding(chain, Perfect(1));
    EXPECT_TRUE(chain.isBonusMode);
    EXPECT_EQ(chain.successChainNum, 1);
    EXPECT_EQ(chain.justSuccessCnt, 2);

    // A plain hit ends bonus mode and the chain but keeps the perfect count.
    ScoreRules::ApplyLanding(chain, Hit(0));
    EXPECT_FALSE(chain.isBonusMode);
    EXPECT_EQ(chain.successChainNum, 0);
    EXPECT_EQ(chain.justSuccessCnt, 2);

    // A perfect on the next block outside bonus mode leaves the chain at 0.
    ScoreRules::ApplyLanding(chain, Perfect(0));
    EXPECT_TRUE(chain.isBonusMode);
    EXPECT_EQ(chain.successChainNum, 0);
    EXPECT_EQ(chain.justSuccessCnt, 3);

    // A miss is no perfect either.
    ScoreRules::ApplyLanding(chain, RoadSuccessData{});
    EXPECT_FALSE(chain.isBonusMode);
    EXPECT_EQ(chain.justSuccessCnt, 3);
}

TEST(ScoreRules, JustpointWithoutSuccessIsNoPerfect) {
    ChainState chain;
    ScoreRules::ApplyLanding(chain, RoadSuccessData{false, 0, true});
    EXPECT_FALSE(chain.isBonusMode);
    EXPECT_EQ(chain.justSuccessCnt, 0);
}

TEST(ScoreRules, PerfectPercentAndCoinReward) {
    struct Case {
        int just, blocks, percent, coins;
    };
    // The start block is not crossed, so the percentage is taken of blocks - 1: 7 of 11 is 7 / 10
    // or 70, and 1 of 4 is 1 / 3, floored to 33.
    const Case cases[] = {
        {7, 11, 70, 18}, {10, 11, 100, 30}, {0, 11, 0, 0},   {1, 4, 33, 6},
        {2, 3, 100, 30}, {1, 2, 100, 30},   {3, 7, 50, 10},  {9, 10, 100, 30},
        {1, 3, 50, 10},  {6, 11, 60, 14},   {3, 4, 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.just << " of " << c.blocks);
        const int pct = ScoreRules::StagePerfectPercent(c.just, c.blocks);
        EXPECT_EQ(pct, c.percent);
        EXPECT_EQ(ScoreRules::IncentiveCoin(pct), c.coins);
    }
}

TEST(ScoreRules, PerfectPercentIsCappedAndFloored) {
    // More perfect blocks than crossings cannot pass 100.
    EXPECT_EQ(ScoreRules::StagePerfectPercent(12, 11), 100);
    // 2 of 3 is 66.67: floored, not rounded.
    EXPECT_EQ(ScoreRules::StagePerfectPercent(2, 4), 66);
    // A stage with a single block has nothing to cross.
    EXPECT_EQ(ScoreRules::StagePerfectPercent(0, 1), 0);
}

TEST(ScoreRules, CoinRewardTellingValues) {
    struct Case {
        int pt, coins;
    };
    // The reward moves in whole steps of 5 percent, one coin a step up to 50 and two a step above.
    // 54 still pays 10, 55 pays 12, and 99 has nine full steps above 50 and pays 10 + 18 = 28.
    // Past 100 it stays at 30.
    const Case cases[] = {{0, 0},   {4, 0},   {5, 1},   {9, 1},   {49, 9},  {50, 10},  {54, 10},
                          {55, 12}, {59, 12}, {60, 14}, {75, 20}, {99, 28}, {100, 30}, {150, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pt);
        EXPECT_EQ(ScoreRules::IncentiveCoin(c.pt), c.coins);
    }
}

TEST(ScoreRules, CameraMoveTimeFollowsTheWalkWithAMinimum) {
    struct Case {
        float walk, camera;
    };
    // The camera takes 0.25 less than the walk but at least 0.3, and the two rules meet at a walk
    // of 0.55. 1.8 gives 1.55, while 0.18 is held at 0.3 and the camera outlasts the walk.
    const Case cases[] = {{0.18f, 0.3f}, {0.4f, 0.3f},  {0.55f, 0.3f},
                          {0.6f, 0.35f}, {1.0f, 0.75f}, {1.8f, 1.55f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        EXPECT_NEAR(ScoreRules::CameraMoveTime(c.walk), c.camera, 1e-5f);
    }
}

TEST(ScoreRules, StageNumberStopsAt1000) {
    EXPECT_EQ(ScoreRules::NextStageNo(1), 2);
    EXPECT_EQ(ScoreRules::NextStageNo(999), 1000);
    EXPECT_EQ(ScoreRules::NextStageNo(1000), 1000);
}

TEST(ScoreRules, ContinueOffer) {
    struct Case {
        bool used;
        int here, score;
        bool offered;
    };
    // Either a block index or a score above 0 is enough for the offer, and a used continue rules
    // it out whatever the other two are.
    const Case cases[] = {
        {false, 0, 0, false}, {false, 0, 3, true},  {false, 2, 0, true},
        {true, 2, 10, false}, {true, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " " << c.here << " " << c.score);
        EXPECT_EQ(ScoreRules::IsContinueOffered(c.used, c.here, c.score), c.offered);
    }
}

TEST(ScoreRules, PerfectSoundSequenceRepeatsTheThird) {
    int n = 0;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // The number is stored before it advances, so the sequence starts with 0 and stays at 2
        // once it gets there.
        seen.push_back(n);
        n = ScoreRules::NextPerfectNum(n);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 2}));
}

}  // namespace
