/*
 * Checks which tones are drawn for a stage and how they reach the materials of blocks and markers.
 * The first part runs the colour controller alone, with two bare materials; the others build whole
 * stages and read the "_Target" value back from each mesh. A colour set is ordered floor, body,
 * line, mark, and the controller's three sets serve as the normal, bonus and cleared looks that
 * landings switch between.
 */
#include <array>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/unit/game/play_field/BlockStageFixture.h"

using namespace GameScene;
using namespace StageTest;

namespace {

TEST(BlockColorSetting, SetsFollowTheDrawnTones) {
    BlockColorController colors;
    colors.matBackground = std::make_shared<Engine::Material>();
    colors.matBackgroundAlpha = std::make_shared<Engine::Material>();
    // A fixed seed keeps the 2000 draws, and so the counts below, the same on every run.
    Engine::Random::InitState(5);
    std::array<std::array<int, 2>, 8> seen{};
    int pre = 0;  // the tone before the first draw counts as 0
    for (int i = 0; i < 2000; ++i) {
        colors.BlockColorSetting();
        int bg = colors.BgColorId(), blk = colors.BlockColorId();
        ASSERT_GE(bg, 0);
        ASSERT_LT(bg, 8);
        // The same background tone never comes twice running; with pre starting at 0, the first
        // draw can't be 0 either.
        ASSERT_NE(bg, pre);
        pre = bg;
        // Background 7 goes with a single block colour, so the second index has to stay 0.
        if (bg == 7) {
            ASSERT_EQ(blk, 0);
        }
        ++seen[static_cast<size_t>(bg)][static_cast<size_t>(blk)];
        float tone = colors.BackgroundColors[static_cast<size_t>(bg)];
        // The -1 is the fallback for a value that was never set, so a skipped material shows up as
        // a mismatch.
        EXPECT_EQ(colors.matBackground->GetFloat("_Target", -1), tone);
        EXPECT_EQ(colors.matBackgroundAlpha->GetFloat("_Target", -1), tone);
        float c = colors.BlockColors[static_cast<size_t>(bg)][static_cast<size_t>(blk)];
        const auto& sets = colors.BlockColorPatterns();
        // The drawn colour c goes to the floor in set 0, to floor and line in set 1, and to body
        // and mark in set 2; the other parts get 0.
        EXPECT_EQ(sets[0], (BlockColorSet{c, 0, 0, 0}));
        EXPECT_EQ(sets[1], (BlockColorSet{c, 0, c, 0}));
        EXPECT_EQ(sets[2], (BlockColorSet{0, c, 0, c}));
    }
    for (int bg = 0; bg < 8; ++bg) {
        SCOPED_TRACE(bg);
        EXPECT_GT(seen[static_cast<size_t>(bg)][0], 0);
        // Column 1 of background 7 stays empty by the rule above, so it is left out here.
        if (bg < 7) {
            EXPECT_GT(seen[static_cast<size_t>(bg)][1], 0);
        }
    }
    EXPECT_EQ(colors.BlockColors[7][0], 0.07f);
}

class BlockColors : public BlockStage {
  protected:
    static float Target(Engine::MeshRenderer* mr) {
        return mr->GetMaterial().GetFloat("_Target", -1);
    }
    static BlockColorSet Seen(BlockController& b) {
        return {Target(b.blockTrgMesh[0]), Target(b.blockTrgMesh[1]), Target(b.blockTrgMesh[2]),
                b.marker ? Target(b.marker) : -1};
    }
    // The three block parts; the marker plate only exists on the two large blocks.
    static void ExpectParts(BlockController& b, const BlockColorSet& want) {
        BlockColorSet s = Seen(b);
        EXPECT_EQ(s.Floor, want.Floor);
        EXPECT_EQ(s.Body, want.Body);
        EXPECT_EQ(s.Line, want.Line);
        // The fourth mesh has no entry of its own in a set; it is painted with the body value.
        EXPECT_EQ(Target(b.blockTrgMesh[3]), want.Body);
    }
    // Reads the marker that belongs to the landing point, which is a different object from the
    // marker plate on a large block.
    static float MarkSeen(JustpointController& j) {
        return Target(j.matObj[0]->GetComponent<Engine::MeshRenderer>());
    }
};

TEST_F(BlockColors, PartsTakeTheirValues) {
    Build("0,L,1,No,No\n1,L,2,No,No\n2,L,1,Yes,No\n3,L,1,No,No\n");
    BlockController& b = Block(1);
    b.ColorChange({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(Target(b.blockTrgMesh[0]), 0.1f);
    EXPECT_EQ(Target(b.blockTrgMesh[1]), 0.2f);
    EXPECT_EQ(Target(b.blockTrgMesh[2]), 0.3f);
    EXPECT_EQ(Target(b.blockTrgMesh[3]), 0.2f);
    EXPECT_EQ(b.marker, nullptr);
    Block(0).ColorChange({0.1f, 0.2f, 0.3f, 0.4f});
    ASSERT_NE(Block(0).marker, nullptr);
    EXPECT_EQ(Target(Block(0).marker), 0.4f);
    // Each block owns its materials: the neighbour keeps its colour.
    ExpectParts(Block(2), colors->BlockColorPatterns()[0]);
    // Gradients follow the direction.
    EXPECT_EQ(Block(1).blockTrgMesh[0]->GetMaterial().GetTexture("_MainTex")->path,
              put->BlockGradTex[0]);
    // Block 2 carries the turn, so it faces the other way from block 1 and takes the second
    // gradient.
    EXPECT_EQ(Block(2).blockTrgMesh[0]->GetMaterial().GetTexture("_MainTex")->path,
              put->BlockGradTex[1]);
}

TEST_F(BlockColors, LandingRecoloursFromTheCatsBlockOn) {
    const char* stage = "0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,1,Yes,No\n4,L,1,No,No\n";
    // Colours of blocks 0-4 as set numbers; -1 = left as it was painted before the landing.
    struct Case {
        const char* name;
        bool perfect;
        int set[5];
        bool markLit[5];  // markers that take the cleared mark
    } cases[] = {
        {"perfect", true, {-1, 2, 2, 1, 1}, {false, true, true, false, false}},
        {"hit", false, {-1, -1, 0, 0, 0}, {false, false, false, false, false}},
    };
    // Four different values, so parts that are swapped or left untouched can be told apart.
    const BlockColorSet painted{0.9f, 0.8f, 0.7f, 0.6f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(stage);
        const auto& sets = colors->BlockColorPatterns();
        for (BlockController* b : put->PutBlocks) b->ColorChange(painted);
        for (JustpointController* j : put->PutJustpointCtr) j->MarkerColorRenew(painted.Mark);
        // Blocks 1 and 2 crossed and reached from block 0; the cat now on block 2.
        std::vector<BlockController*> group{&Block(1), &Block(2)};
        put->SuccessBlockColorChange(2, c.perfect, group);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            ExpectParts(Block(i), c.set[i] < 0 ? painted : sets[static_cast<size_t>(c.set[i])]);
            // Only the crossed blocks of a perfect landing change their marks; after a plain hit
            // all five keep the painted one.
            EXPECT_EQ(MarkSeen(*put->PutJustpointCtr[i]),
                      c.markLit[i] ? sets[2].Mark : painted.Mark);
        }

        put->BlockColorReset();
        // The blocks between the two large ends are checked, whatever the landing had made of
        // them.
        for (size_t i = 1; i < 4; ++i) {
            ExpectParts(Block(i), sets[0]);
            EXPECT_EQ(MarkSeen(*put->PutJustpointCtr[i]), sets[0].Mark) << i;
        }
    }
}

TEST_F(BlockColors, BonusLookOnlyFromTheCatsBlockOn) {
    Build("0,L,1,No,No\n1,L,2,No,No\n2,L,1,No,No\n3,L,1,Yes,No\n4,L,1,No,No\n");
    put->ChangeJustpointW(3, true);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        JustpointController& j = *put->PutJustpointCtr[i];
        bool bonus = i >= 3;
        // The two looks exclude each other, so each marker shows exactly one: normal on blocks 0
        // to 2, bonus on 3 and 4.
        EXPECT_EQ(j.markObjBonus->ActiveSelf(), bonus);
        EXPECT_EQ(j.markObjNormal->ActiveSelf(), !bonus);
        Engine::Vector3 p = j.GetTransform().Position();
        Engine::Vector3 bp = Block(i).GetTransform().Position();
        ExpectNear(p, {bp.x, JustpointController::JUSTPOINT_Y_POS, bp.z});
    }
    // Starting from block 0 with false switches every marker back to the normal look.
    put->ChangeJustpointW(0, false);
    for (JustpointController* j : put->PutJustpointCtr) EXPECT_TRUE(j->markObjNormal->ActiveSelf());
}

}  // namespace
