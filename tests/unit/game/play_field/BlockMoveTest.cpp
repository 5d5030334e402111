/*
 * Follows moving blocks through their travel, their stop and restart, and the dip of still blocks
 * under a landing. The kind of motion is drawn at random while a stage is built, so tests that
 * need one kind rebuild with new seeds until it turns up. From then on scene time drives
 * everything: the tests step it and compare positions with the rest position and the two ends of
 * the travel. The last test repeats a round of play and counts allocations.
 */
#include <cmath>

#include "engine/core/AllocCounter.h"
#include "engine/core/Transform.h"
#include "tests/unit/game/play_field/BlockStageFixture.h"

using namespace GameScene;
using namespace StageTest;
using Engine::Vector3;

namespace {

// Row 2 moves; its own gap is 3 and the next row's 2, so a front-and-back travel is 0.9.
const char* MOVER = "0,L,1,No,No\n1,L,2,No,No\n2,L,3,No,Yes\n3,L,2,No,No\n4,L,1,Yes,Yes\n";

class BlockMove : public BlockStage {
  protected:
    // Builds until block `no` has drawn the wanted kind of motion.
    void BuildWith(size_t no, MoveType kind) {
        for (uint64_t seed = 0; seed < 64; ++seed) {
            Engine::Random::InitState(seed);
            Build(MOVER);
            if (Block(no).BlockData().MoveVec == kind) return;
        }
        FAIL() << "no build drew " << MoveTypeName(kind);
    }
};

TEST_F(BlockMove, TravelEndsByKindOfMotion) {
    struct Case {
        MoveType kind;
        float half;  // distance of either end from the rest position
        bool alongForward;
    } cases[] = {{MoveType::FrontAndBack, 0.9f, true}, {MoveType::RightAndLeft, 0.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MoveTypeName(c.kind));
        BuildWith(2, c.kind);
        BlockController& b = Block(2);
        // The rest position is where the row puts it, wherever the motion takes it.
        ExpectNear(b.BasePos(), Block(1).BasePos() + b.Forward() * (1.9f + 3.0f));
        // A step is the row's gap plus a length for the size of the block it leads to, 1.9 for L.
        // Row 3 has gap 2, so it stands 3.9 further on, measured between rest positions and not
        // from where the mover is now.
        ExpectNear(Block(3).BasePos(), b.BasePos() + b.Forward() * (1.9f + 2.0f));
        EXPECT_TRUE(b.IsMoveActive());
        // No time has passed since the build, so the block still stands at the start of its
        // travel.
        ExpectNear(b.GetTransform().Position(), b.StPos());
        Vector3 toSt = b.StPos() - b.BasePos();
        Vector3 toEnd = b.EndPos() - b.BasePos();
        EXPECT_NEAR(toSt.Magnitude(), c.half, 1e-4f);
        // The two ends lie opposite each other, which puts the rest position exactly in the
        // middle.
        ExpectNear(toEnd, -toSt);
        float along = Vector3::Dot(toSt, b.Forward());
        if (c.alongForward) {
            EXPECT_NEAR(along, c.half, 1e-4f);  // starts ahead of its rest position
        } else {
            EXPECT_NEAR(along, 0, 1e-4f);
            // +90° about y from the forward direction.
            ExpectNear(toSt, Engine::Quaternion::Euler(0, 90, 0) * b.Forward() * c.half);
        }
        // The coin of a gap uses the start of the travel.
        EXPECT_NEAR(b.GetTransform().Position().y, 0, 1e-5f);
    }
}

TEST_F(BlockMove, LegsRunBackAndForthWithoutPause) {
    BuildWith(2, MoveType::FrontAndBack);
    BlockController& b = Block(2);
    // Half of a 1.5 s leg, so the block passes its rest position; the wide tolerance allows for
    // whole frames.
    Seconds(0.75f);
    ExpectNear(b.GetTransform().Position(), b.BasePos(), 0.05f);
    // 1.55 s in all, just past the first turn: the block is still close to the end, but the
    // direction flag has already flipped.
    Seconds(0.8f);  // one leg is 1.5 s
    ExpectNear(b.GetTransform().Position(), b.EndPos(), 0.05f);
    EXPECT_FALSE(b.IsMoveVecFront());
    Seconds(1.5f);
    ExpectNear(b.GetTransform().Position(), b.StPos(), 0.05f);
    EXPECT_TRUE(b.IsMoveVecFront());
}

TEST_F(BlockMove, MovingGoalOnlySlidesSideways) {
    for (uint64_t seed = 0; seed < 40; ++seed) {
        Engine::Random::InitState(seed);
        Build(MOVER);
        BlockController& goal = Block(4);
        SCOPED_TRACE(seed);
        ASSERT_TRUE(goal.BlockData().IsMove);
        // The row still says IsMove after a front-and-back draw, so that flag alone doesn't tell
        // whether a goal moves; IsMoveActive does.
        if (goal.BlockData().MoveVec == MoveType::FrontAndBack) {
            EXPECT_FALSE(goal.IsMoveActive());
            ExpectNear(goal.GetTransform().Position(), goal.BasePos());
        } else {
            EXPECT_TRUE(goal.IsMoveActive());
            EXPECT_NEAR(Vector3::Distance(goal.GetTransform().Position(), goal.BasePos()), 0.8f,
                        1e-4f);
        }
    }
}

TEST_F(BlockMove, StopFreezesAndSuccessGlidesHome) {
    struct Case {
        bool success;
        bool atRest;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.success);
        BuildWith(2, MoveType::FrontAndBack);
        BlockController& b = Block(2);
        // Early in the first leg, so the block is neither at its start nor at rest and the two
        // outcomes differ.
        Seconds(0.3f);
        Vector3 where = b.GetTransform().Position();
        b.KillBlockMove(c.success);
        EXPECT_FALSE(b.IsMoveActive());
        // Long enough for the glide home to be over; without success the block must not have moved
        // at all.
        Seconds(0.25f);
        Vector3 now = b.GetTransform().Position();
        if (c.atRest)
            ExpectNear(now, b.BasePos());
        else
            ExpectNear(now, where);
        // Longer than one leg, so a leg that was still running would carry the block away.
        Seconds(2.0f);  // and nothing moves it again
        ExpectNear(b.GetTransform().Position(), now);
    }
}

TEST_F(BlockMove, BulkStopAndRestartActOnlyAheadOfTheCat) {
    BuildWith(2, MoveType::FrontAndBack);
    Seconds(0.5f);
    put->BlockMoveStop(2);  // the cat on block 2: only the goal ahead stops
    EXPECT_TRUE(Block(2).IsMoveActive());
    // With the cat on block 1, the mover on block 2 is ahead and stops where it is.
    put->BlockMoveStop(1);
    EXPECT_FALSE(Block(2).IsMoveActive());
    Vector3 stopped = Block(2).GetTransform().Position();
    // The block has to be clearly away from its start, or the restart check further down would
    // prove nothing.
    EXPECT_GT(Vector3::Distance(stopped, Block(2).StPos()), 0.1f);
    Seconds(0.5f);
    ExpectNear(Block(2).GetTransform().Position(), stopped);
    // The same limit holds for the restart: from 2 the block stays stopped, from 1 it runs again,
    // beginning at its start position and not where it was halted.
    put->BlockRemove(2);
    EXPECT_FALSE(Block(2).IsMoveActive());
    put->BlockRemove(1);
    EXPECT_TRUE(Block(2).IsMoveActive());
    ExpectNear(Block(2).GetTransform().Position(), Block(2).StPos());
    // Still blocks ignore both.
    Vector3 still = Block(1).GetTransform().Position();
    Block(1).KillBlockMove(true);
    Block(1).Remove();
    EXPECT_FALSE(Block(1).IsMoveActive());
    ExpectNear(Block(1).GetTransform().Position(), still);
}

TEST_F(BlockMove, StillBlocksDipAndTheirMarkerFollows) {
    Build("0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n");
    BlockController& b = Block(1);
    JustpointController& jp = *put->PutJustpointCtr[1];
    const float restY = b.GetTransform().Position().y;
    put->SuccessBlockColorChange(1, false, {&b});
    EXPECT_TRUE(jp.IsSyncBlockMove());
    float lowest = restY;
    float markerLowest = 1;
    // Samples each of nine frames, since the deepest point falls somewhere inside the dip and a
    // single reading could miss it.
    for (int f = 0; f < 9; ++f) {
        Frames(1);
        lowest = std::min(lowest, b.GetTransform().Position().y);
        markerLowest = std::min(markerLowest, jp.GetTransform().Position().y);
    }
    EXPECT_LT(lowest, restY - 0.1f);
    // The dip goes at least 0.1 and at most 0.25 below the rest height.
    EXPECT_GE(lowest, restY - 0.25f - 1e-4f);
    // The marker keeps its usual height above the block even at the bottom; 0.03 leaves room for a
    // small lag between the two.
    EXPECT_NEAR(markerLowest - lowest, JustpointController::JUSTPOINT_Y_POS, 0.03f);
    Seconds(0.2f);
    EXPECT_NEAR(b.GetTransform().Position().y, restY, 1e-4f);
    EXPECT_NEAR(jp.GetTransform().Position().y, JustpointController::JUSTPOINT_Y_POS, 1e-4f);
    // Following goes on for a while after the block is back up, and must have ended by now.
    Seconds(1.0f);
    EXPECT_FALSE(jp.IsSyncBlockMove());
}

TEST_F(BlockMove, MovingBlocksNeverDipAndTheirMarkerRides) {
    BuildWith(2, MoveType::RightAndLeft);
    BlockController& b = Block(2);
    JustpointController& jp = *put->PutJustpointCtr[2];
    b.BlockTapSink();
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        Vector3 p = b.GetTransform().Position();
        // The sink request has no effect on a mover: its height stays 0 while it slides.
        EXPECT_NEAR(p.y, 0, 1e-5f);
        ExpectNear(jp.GetTransform().Position(), {p.x, JustpointController::JUSTPOINT_Y_POS, p.z});
    }
}

TEST_F(BlockMove, SteadyPlayAllocatesNothing) {
    // Without the hook the counter can't see any allocation, and the comparison would hold for
    // nothing.
    if (!Engine::AllocCounter::Installed()) GTEST_SKIP() << "allocation hook not linked";
    Build(
        "0,L,1,No,No\n1,L,2,No,No\n2,L,3,No,Yes\n3,L,2,No,Yes\n4,S,2,Yes,No\n5,M,3,No,Yes\n"
        "6,L,2,Yes,Yes\n7,L,1,No,No\n");
    // The vector allocates, so it is made before the count is taken.
    std::vector<BlockController*> group{&Block(3), &Block(4)};
    // Two legs take 3.0 s, so whatever is set up on a first turn has happened before counting
    // starts.
    Seconds(3.2f);  // every mover has turned round at least once
    const uint64_t before = Engine::AllocCounter::Allocations();
    Seconds(3.0f);
    put->SuccessBlockColorChange(4, true, group);
    put->ChangeJustpointW(4, true);
    put->BlockMoveStop(4);
    Seconds(1.0f);
    put->BlockRemove(4);
    put->BlockColorReset();
    Seconds(3.0f);
    EXPECT_EQ(Engine::AllocCounter::Allocations(), before);
}

}  // namespace
