/*
 * Judges where the end of a road comes down on a row of blocks: whether it hits one, whether it is
 * a just point and how many blocks it passes over. Each test builds a short vector of blocks with
 * Block and hands it to LandingRules::JudgeLanding, together with the index the road starts from
 * and the bonus flag. The three fields of the returned RoadSuccessData are then compared with a
 * table row. The tests go from the widths of a single block, through straight runs and turns, to
 * blocks that move.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/play_field/LandingRules.h"

using namespace GameScene;
using Engine::Vector3;

namespace {

// Blocks stand on the z axis so that offsets along x are exact distances.
LandingBlock Block(float z, SizeType size, BlockVecType vec = BlockVecType::Right) {
    LandingBlock b;
    // Where the block is and where it rests start out equal; MovingBlocks later changes position
    // alone to tell the two apart.
    b.position = b.basePos = {0, 0, z};
    b.data.BlockSize = size;
    b.data.BlockVec = vec;
    return b;
}

// Block 1 stands at z = 10, so a row with z = 10 puts the road end exactly x away from its centre.
struct Case {
    const char* name;
    float x;  // offset of the road end from the centre of block 1, across the row
    float z;  // position of the road end along the row
    SizeType size;
    bool bonus;
    RoadSuccessData expected;
};

TEST(RoadLanding, RadiiAndWidthsOfTheNextBlock) {
    const RoadSuccessData just{true, 0, true}, hit{true, 0, false}, miss{};
    // Both limits are exclusive: on a Normal block 0.175 is no longer a just point and 0.95 no
    // longer a hit. Bonus mode widens the just radius to 0.275, which turns 0.2 from a plain hit
    // into a just point. In the last row 0.7 along both axes is 0.99 from the centre, past 0.95,
    // although either offset alone would be inside.
    const Case cases[] = {
        {"centre", 0, 10, SizeType::Normal, false, just},
        {"0.17 is a just point", 0.17f, 10, SizeType::Normal, false, just},
        {"0.175 is on the radius: no just point", 0.175f, 10, SizeType::Normal, false, hit},
        {"0.2 normal", 0.2f, 10, SizeType::Normal, false, hit},
        {"0.2 bonus", 0.2f, 10, SizeType::Normal, true, just},
        {"0.2 normal, very small block", 0.2f, 10, SizeType::VerySmall, false, hit},
        {"0.275 bonus is on the radius", 0.275f, 10, SizeType::Normal, true, hit},
        {"normal inside", 0.94f, 10, SizeType::Normal, false, hit},
        {"normal edge", 0.95f, 10, SizeType::Normal, false, miss},
        {"small inside", 0.59f, 10, SizeType::Small, false, hit},
        {"small edge", 0.6f, 10, SizeType::Small, false, miss},
        {"very small inside", 0.39f, 10, SizeType::VerySmall, false, hit},
        {"very small edge", 0.4f, 10, SizeType::VerySmall, false, miss},
        {"goal block inside", 1.89f, 10, SizeType::LL, false, hit},
        {"goal block edge", 1.9f, 10, SizeType::LL, false, miss},
        {"short of the block", 0, 8.5f, SizeType::Normal, false, miss},
        {"a corner is outside the circle", 0.7f, 10.7f, SizeType::Normal, false, miss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Block 2 is far away and beyond a turn, so only block 1 can be hit.
        std::vector<LandingBlock> blocks = {Block(0, SizeType::LL), Block(10, c.size),
                                            Block(40, SizeType::LL, BlockVecType::Left)};
        // The end lies 0.35 above the blocks' y of 0, more than the whole just radius of 0.175,
        // yet the centre row must be a just point. Height therefore must not enter the distance.
        RoadSuccessData r = LandingRules::JudgeLanding({c.x, 0.35f, c.z}, blocks.data(),
                                                       static_cast<int>(blocks.size()), 0, c.bonus);
        EXPECT_EQ(r.IsSuccess, c.expected.IsSuccess);
        EXPECT_EQ(r.IsJustpoint, c.expected.IsJustpoint);
        EXPECT_EQ(r.JumpBlockCnt, c.expected.JumpBlockCnt);
    }
}

// A road may pass over blocks as long as the run stays straight. JumpBlockCnt is the index hit
// minus the starting index minus one: from block 0, an end at 9.3 hits block 3 and gives 2. Block
// 4 is out of reach from block 0 because of the turn, but from block 3 it is simply the next
// block.
TEST(RoadLanding, StraightRunsAndTurns) {
    const auto R = BlockVecType::Right, L = BlockVecType::Left;
    // Block 0 start, 1-3 a straight run, 4 turns, 5 goes on after the turn.
    std::vector<LandingBlock> blocks = {
        Block(0, SizeType::LL, R),      Block(3, SizeType::Normal, R),
        Block(6, SizeType::Small, R),   Block(9, SizeType::Normal, R),
        Block(12, SizeType::Normal, L), Block(15, SizeType::Normal, L),
        Block(20, SizeType::LL, L),
    };
    struct Row {
        const char* name;
        int here;
        float z;
        RoadSuccessData expected;
    };
    // With x at 0 the distance to a block is the difference in z. 9.3 is 0.3 from block 3, a hit
    // outside the just radius; 4.5 is 1.5 from both block 1 and block 2 and misses both.
    const Row rows[] = {
        {"next block", 0, 3.5f, {true, 0, false}},
        {"passes one block", 0, 6.0f, {true, 1, true}},
        {"passes two blocks", 0, 9.3f, {true, 2, false}},
        {"beyond the turn", 0, 12.0f, {}},
        {"after the turn from its first block", 3, 12.0f, {true, 0, true}},
        {"on along the new run", 3, 15.1f, {true, 1, true}},
        {"the goal block", 5, 20.5f, {true, 0, false}},
        {"nothing after the goal", 6, 23.0f, {}},
        {"between two blocks", 0, 4.5f, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RoadSuccessData r = LandingRules::JudgeLanding(
            {0, 0.35f, row.z}, blocks.data(), static_cast<int>(blocks.size()), row.here, false);
        EXPECT_EQ(r.IsSuccess, row.expected.IsSuccess);
        EXPECT_EQ(r.IsJustpoint, row.expected.IsJustpoint);
        EXPECT_EQ(r.JumpBlockCnt, row.expected.JumpBlockCnt);
    }
}

// A block moving RightAndLeft is judged at basePos, one moving FrontAndBack at position. The two
// centres are 0.8 apart and a Small block reaches 0.6, so an end on one centre is off the other.
TEST(RoadLanding, MovingBlocks) {
    std::vector<LandingBlock> blocks = {Block(0, SizeType::LL), Block(3, SizeType::Small),
                                        Block(8, SizeType::LL)};
    // This reference points into the vector, which must not grow while the rows below change the
    // block through it.
    LandingBlock& moving = blocks[1];
    moving.data.IsMove = true;
    // A small block (0.6 to its edge) displaced sideways from its rest position (0, 0, 3).
    moving.position = {0.8f, 0, 3};

    struct Row {
        const char* name;
        MoveType move;
        Vector3 end;
        RoadSuccessData expected;
    };
    // In the last row -0.2 is 1.0 from the displaced centre and misses, though it is just 0.2 from
    // the rest position and would hit there.
    const Row rows[] = {
        {"sideways: on the displaced block, off its rest circle",
         MoveType::RightAndLeft,
         {0.8f, 0.35f, 3},
         {}},
        {"sideways: on the rest position", MoveType::RightAndLeft, {0, 0.35f, 3}, {true, 0, true}},
        {"front and back: counts where it is",
         MoveType::FrontAndBack,
         {0.8f, 0.35f, 3},
         {true, 0, true}},
        {"front and back: the rest position is off", MoveType::FrontAndBack, {-0.2f, 0.35f, 3}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        moving.data.MoveVec = row.move;
        RoadSuccessData r = LandingRules::JudgeLanding(row.end, blocks.data(),
                                                       static_cast<int>(blocks.size()), 0, false);
        EXPECT_EQ(r.IsSuccess, row.expected.IsSuccess);
        EXPECT_EQ(r.IsJustpoint, row.expected.IsJustpoint);
        EXPECT_EQ(r.JumpBlockCnt, row.expected.JumpBlockCnt);
    }
}

}  // namespace
