/*
 * Checks what the stage builder makes of a table of rows: which pooled blocks it takes, where they
 * stand and face, and where coins, markers and poles go. Most tests build from a short inline
 * table through the fixture; the last two attach a reader and go through StageCreate, once over
 * the shipped stages and once with none to read. Random choices are covered by repeating a build
 * over many seeds. Blocks and markers come from pools shared by all builds of a scene, so a later
 * build must also switch off what it doesn't use.
 */
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "game/play_field/StageCsvReader.h"
#include "game/play_field/StageDataManager.h"
#include "tests/unit/game/play_field/BlockStageFixture.h"

using namespace GameScene;
using namespace StageTest;
using Engine::Vector3;

namespace {

class BlockPut : public BlockStage {};

TEST_F(BlockPut, BlocksStandAtTheirDistancesAndTurn) {
    // The columns are row number, size, gap from the previous block, turn and move. The first and
    // last rows become large blocks whatever their size says, and the start row's gap, turn and
    // move are ignored too.
    Build(
        "0,M,7,Yes,Yes\n"  // the start row: only its number counts
        "1,L,1,No,No\n"
        "2,S,1,No,No\n"
        "3,M,2,Yes,No\n"
        "4,L,3,No,No\n"
        "5,M,1,Yes,No\n"
        "6,S,1,No,No\n");
    struct Case {
        const char* name;  // pooled object
        SizeType size;
        BlockVecType vec;
        // The gap plus a length that depends on the size of the block reached: L 1.9, M 1.2, S
        // 0.8, LL 3.8. Row 3 is M with gap 2, so 2 + 1.2 = 3.2; the last row gives 1 + 3.8 = 4.8.
        float step;  // from the previous block's centre
    } cases[] = {
        {"Block_LL_0", SizeType::LL, BlockVecType::Right, 0},
        {"Block_L_1", SizeType::Normal, BlockVecType::Right, 2.9f},
        {"Block_S_2", SizeType::VerySmall, BlockVecType::Right, 1.8f},
        {"Block_M_3", SizeType::Small, BlockVecType::Left, 3.2f},
        {"Block_L_4", SizeType::Normal, BlockVecType::Left, 4.9f},
        {"Block_M_5", SizeType::Small, BlockVecType::Right, 2.2f},
        {"Block_LL_1", SizeType::LL, BlockVecType::Right, 4.8f},
    };
    ASSERT_EQ(put->PutBlocks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        BlockController& b = Block(i);
        // The three ordinary pools are indexed by row number, so the M block of row 5 is Block_M_5
        // and not the second M; the large pool holds just the start and the goal.
        EXPECT_EQ(b.GetGameObject().Name(), c.name);
        EXPECT_TRUE(b.GetGameObject().ActiveSelf());
        EXPECT_EQ(b.BlockData().PutNo, static_cast<int>(i));
        EXPECT_EQ(b.BlockData().BlockSize, c.size);
        // A turn flips the direction and it then stays: row 3 goes Left, row 4 keeps Left, row 5
        // flips back to Right.
        EXPECT_EQ(b.BlockData().BlockVec, c.vec);
        EXPECT_FALSE(b.BlockData().IsMove);
        float yaw = c.vec == BlockVecType::Right ? 45.0f : -45.0f;
        ExpectNear(b.Forward(), StageCheck::Forward(c.vec));
        EXPECT_NEAR(Engine::Quaternion::Angle(b.GetTransform().LocalRotation(),
                                              Engine::Quaternion::Euler(0, yaw, 0)),
                    0, 0.01f);
        // The start has a fixed place; the others are measured from the block before, so a wrong
        // step shows up at its own row.
        if (i == 0) {
            ExpectNear(b.BasePos(), {-3, 0, 2.5f});
        } else {
            Vector3 d = b.BasePos() - Block(i - 1).BasePos();
            ExpectNear(d, StageCheck::Forward(c.vec) * c.step);
        }
        ExpectNear(b.GetTransform().Position(), b.BasePos());
    }
    // The builder's LL override shows in the rows the blocks share.
    EXPECT_EQ(put->BlockPutDataRows().front().BlockSize, SizeType::LL);
    EXPECT_EQ(put->BlockPutDataRows().back().BlockSize, SizeType::LL);
    // A middle row keeps the size it was given.
    EXPECT_EQ(put->BlockPutDataRows()[5].BlockSize, SizeType::Small);
}

TEST_F(BlockPut, TwoRowStageIsTheTwoLargeBlocksWithoutCoins) {
    // Coins are drawn at random, so a single build without any would say little.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Engine::Random::InitState(seed);
        Build("0,L,1,No,No\n1,S,1,No,No\n");
        ASSERT_EQ(put->PutBlocks.size(), 2u);
        EXPECT_EQ(Block(0).GetGameObject().Name(), "Block_LL_0");
        EXPECT_EQ(Block(1).GetGameObject().Name(), "Block_LL_1");
        // The gap of 1 plus 3.8 for the large goal; the S in the last row has no effect.
        EXPECT_NEAR(Vector3::Distance(Block(0).BasePos(), Block(1).BasePos()), 4.8f, 1e-4f);
        EXPECT_TRUE(put->PutCoinObjects().empty());
        EXPECT_EQ(put->PutJustpointCtr.size(), 2u);
    }
}

TEST_F(BlockPut, CoinsOnlyInTheGapsFromBlockTwoOn) {
    const char* stage =
        "0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n3,L,1,Yes,No\n4,L,1,No,No\n5,L,1,Yes,No\n"
        "6,L,1,No,No\n7,L,1,Yes,No\n8,L,1,No,No\n";
    const int n = 9;
    // Collects the gaps over all 200 builds, because one build fills only those it happens to
    // draw.
    std::set<int> gapsSeen;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        Engine::Random::InitState(seed);
        Build(stage);
        for (Engine::GameObject* coin : put->PutCoinObjects()) {
            EXPECT_TRUE(coin->ActiveSelf());
            Vector3 p = coin->GetTransform().Position();
            EXPECT_NEAR(p.y, BlockPutController::COIN_Y_POS, 1e-5f);
            // Works out the gap from where the coin lies: gap i is the one whose two neighbours,
            // blocks i and i + 1, have their midpoint at the coin's x and z.
            int gap = -1;
            for (int i = 0; i + 1 < n; ++i) {
                Vector3 mid = (Block(static_cast<size_t>(i)).BasePos() +
                               Block(static_cast<size_t>(i) + 1).BasePos()) *
                              0.5f;
                if (std::fabs(mid.x - p.x) < 1e-4f && std::fabs(mid.z - p.z) < 1e-4f) gap = i;
            }
            // No match means the coin isn't midway between two neighbours, and the lookup below
            // needs a valid gap.
            ASSERT_NE(gap, -1);
            gapsSeen.insert(gap);
            // A coin is turned like the block behind its gap, which matters where the direction
            // changes.
            EXPECT_NEAR(Engine::Quaternion::Angle(
                            coin->GetTransform().Rotation(),
                            Block(static_cast<size_t>(gap) + 1).GetTransform().Rotation()),
                        0, 0.01f);
        }
        EXPECT_EQ(put->PutCoins.size(), put->PutCoinObjects().size());
    }
    // Nine blocks have gaps 0 to 7. The first two never hold a coin, and each of the others got
    // one at least once.
    EXPECT_EQ(gapsSeen, (std::set<int>{2, 3, 4, 5, 6, 7}));
}

TEST_F(BlockPut, WithoutEnoughCoinsItPlacesWhatItHasAndWarns) {
    // Has to come before the first build of the scene, because the pools are filled then and
    // reused afterwards.
    put->coinPrefab = {};  // an empty coin pool: every coin the stage draws is one too many
    std::vector<std::pair<Engine::LogLevel, std::string>> lines;
    int sink = Engine::Log::AddSink(
        [&](Engine::LogLevel lv, std::string_view t) { lines.emplace_back(lv, std::string(t)); });
    Build(
        "0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n3,L,1,Yes,No\n4,L,1,No,No\n5,L,1,Yes,No\n"
        "6,L,1,No,No\n7,L,1,Yes,No\n8,L,1,No,No\n9,L,1,Yes,No\n10,L,1,No,No\n11,L,1,Yes,No\n"
        "12,L,1,No,No\n");
    // The sink refers to a local vector, so it goes before an ASSERT can leave the test.
    Engine::Log::RemoveSink(sink);
    EXPECT_EQ(put->PutBlocks.size(), 13u);
    EXPECT_TRUE(put->PutCoinObjects().empty());
    ASSERT_EQ(lines.size(), 1u);  // once per build, however many coins are missing
    EXPECT_EQ(lines[0].first, Engine::LogLevel::Warning);
}

TEST_F(BlockPut, PoolsAreBuiltOnceAndReused) {
    Build("0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n");
    // Taken after the first build, when the pools are filled, so any object made later shows up in
    // the count.
    const size_t objects = scene.ObjectCount();
    // Listed in the order of the pool index, which is also how the loop below walks them.
    struct Pool {
        size_t size;
        const char* first;
        const char* last;
    } pools[] = {{30, "Block_L_0", "Block_L_29"},
                 {30, "Block_M_0", "Block_M_29"},
                 {30, "Block_S_0", "Block_S_29"},
                 {2, "Block_LL_0", "Block_LL_1"}};
    for (int k = 0; k < SIZE_TYPE_NUM; ++k) {
        SCOPED_TRACE(k);
        const auto& pool = put->PutBlocks_pool[static_cast<size_t>(k)];
        ASSERT_EQ(pool.size(), pools[k].size);
        EXPECT_EQ(pool.front()->GetGameObject().Name(), pools[k].first);
        EXPECT_EQ(pool.back()->GetGameObject().Name(), pools[k].last);
    }
    ASSERT_EQ(put->PutJustpointCtr_pool.size(), 30u);
    EXPECT_EQ(put->PutJustpointCtr_pool[29]->GetGameObject().Name(), "JustPoint_29");
    ASSERT_EQ(put->PutCoins_pool.size(), 20u);
    EXPECT_EQ(put->PutCoins_pool[19]->GetGameObject().Name(), "Coin_19");

    // Other sizes and one more block than before, yet all of it has to come out of the existing
    // pools.
    Build("0,L,1,No,No\n1,M,2,No,No\n2,S,2,No,Yes\n3,L,1,No,No\n");
    EXPECT_EQ(scene.ObjectCount(), objects);
    // Everything the new stage does not use is switched off again.
    int active = 0;
    for (const auto& pool : put->PutBlocks_pool)
        for (BlockController* b : pool) active += b->GetGameObject().ActiveSelf();
    EXPECT_EQ(active, 4);
    int activeJp = 0;
    for (JustpointController* j : put->PutJustpointCtr_pool)
        activeJp += j->GetGameObject().ActiveSelf();
    EXPECT_EQ(activeJp, 4);
    ASSERT_EQ(put->PutJustpointCtr.size(), 4u);
    // The link between marker and block must be renewed on each build, since block i may now come
    // from another pool.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(put->PutJustpointCtr[i]->TrgBlock(), &Block(i));
}

TEST_F(BlockPut, PolesOnStillBlocksOnly) {
    int shown = 0, still = 0;
    for (uint64_t seed = 0; seed < 100; ++seed) {
        Engine::Random::InitState(seed);
        Build(
            "0,L,1,No,No\n1,L,2,No,No\n2,L,2,No,Yes\n3,M,2,No,No\n4,S,2,No,No\n5,L,2,Yes,No\n"
            "6,L,2,No,Yes\n7,L,1,No,No\n");
        for (size_t i = 0; i < put->PutBlocks.size(); ++i) {
            BlockController& b = Block(i);
            SCOPED_TRACE(i);
            ASSERT_EQ(b.poles.size(), 2u);
            EXPECT_FALSE(b.poles[1]->ActiveSelf());
            bool pole = b.poles[0]->ActiveSelf();
            // Movers never show a pole and the two large blocks always do; only the remaining
            // still blocks leave it to chance, so just those are counted.
            if (b.BlockData().IsMove) {
                EXPECT_FALSE(pole);
            } else if (b.BlockData().BlockSize == SizeType::LL) {
                EXPECT_TRUE(pole);
            } else {
                ++still;
                shown += pole;
            }
            if (pole) {
                float yaw = b.poles[0]->GetTransform().LocalEulerAngles().y;
                // The pole may face any multiple of 45 degrees. The 0.01 is added before fmod so
                // that a value just below one, such as 44.999, wraps to 0.009 instead of staying
                // near 45.
                EXPECT_NEAR(std::fmod(yaw + 0.01f, 45.0f), 0.01f, 0.05f) << yaw;
            }
        }
    }
    // Blocks 1, 3, 4 and 5 count in each of 100 builds, so 400 chances with about 120 poles;
    // anything from 96 to 144 passes.
    EXPECT_NEAR(shown / static_cast<double>(still), 0.3, 0.06);
}

TEST_F(BlockPut, DirectionChangeAfterTheCatsBlock) {
    // Block 1 turns: a layout the stage files never ship, but the rule must hold for it.
    Build("0,L,1,No,No\n1,L,2,Yes,No\n2,L,1,No,No\n3,L,1,Yes,No\n4,L,2,No,No\n5,L,1,No,No\n");
    // From 2 the answer is yes because row 3 turns. From 0 it is no even though row 1 turns. Block
    // 5 has no successor, and 9 lies beyond the stage; both give no.
    struct Case {
        int here;
        bool change;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, false}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.here);
        EXPECT_EQ(put->IsBlockVecChangeAt(c.here), c.change);
    }
    // Without a manager the cat stands on the start block.
    EXPECT_FALSE(put->IsBlockVecChange(3));
}

TEST_F(BlockPut, EveryBuildIsTraced) {
    std::vector<std::string> lines;
    Engine::Trace::SetSink([&](const std::string& l) { lines.push_back(l); });
    Engine::Random::InitState(3);
    Build("0,L,1,No,No\n1,M,2,No,No\n2,L,2,Yes,Yes\n3,L,1,No,No\n");
    // The sink writes into a local vector, so it is cleared before the ASSERT below can return.
    Engine::Trace::ClearSink();
    // One line describes the whole stage, not one line per block.
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["ev"], "stage");
    EXPECT_EQ(j["id"], 1);
    ASSERT_EQ(j["blocks"].size(), 4u);
    EXPECT_EQ(j["blocks"][0]["size"], "LL");
    EXPECT_EQ(j["blocks"][1]["size"], "Small");
    EXPECT_EQ(j["blocks"][2]["vec"], "Left");
    EXPECT_EQ(j["blocks"][2]["move"], true);
    // The kind of motion is drawn during the build, so it is compared with what the block really
    // got.
    EXPECT_EQ(j["blocks"][2]["moveVec"], MoveTypeName(Block(2).BlockData().MoveVec));
    EXPECT_NEAR(j["blocks"][0]["pos"][0].get<float>(), -3.0f, 1e-5f);
    EXPECT_NEAR(j["blocks"][0]["pos"][2].get<float>(), 2.5f, 1e-5f);
}

// The checker judges the geometry the builder makes: both must agree on every shipped stage.
TEST_F(BlockPut, ShippedStagesBuildWhereTheCheckerSaysTheyStand) {
    // Points resource loading at the source tree for as long as this object lives.
    ResourceRoot root(std::filesystem::path(CATROAD_SOURCE_DIR) / "resources");
    StageCsvReader& reader = scene.CreateObject("Reader").AddComponent<StageCsvReader>();
    put->stageCsvReader = &reader;
    for (int lv = 0; lv < STAGE_LV_NUM; ++lv) {
        int32_t first = 0, last = 0;
        StageDataManager::DrawableIds(static_cast<StageLv>(lv), first, last);
        // Both ends of the range belong to the level, hence the <=.
        for (int32_t id = first; id <= last; ++id) {
            SCOPED_TRACE(id);
            put->StageCreate(id);
            // Makes sure the layout being compared is the one asked for.
            ASSERT_EQ(reader.LastReadId(), id);
            std::vector<StageLayoutBlock> want;
            // Runs on the rows the builder has already worked on, so both sides see the same
            // sizes, including the large first and last block.
            StageCheck::Layout(put->BlockPutDataRows(), want);
            // Has to hold before the loop, which uses one index for both lists.
            ASSERT_EQ(put->PutBlocks.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                ExpectNear(Block(i).BasePos(), want[i].pos);
                EXPECT_EQ(Block(i).BlockData().BlockVec, want[i].vec);
                EXPECT_EQ(Block(i).BlockData().BlockSize, want[i].size);
            }
        }
    }
}

TEST_F(BlockPut, UnreadableStageStillBuilds) {
    ResourceRoot root(std::filesystem::temp_directory_path() / "catroad_no_stages_here");
    StageCsvReader& reader = scene.CreateObject("Reader").AddComponent<StageCsvReader>();
    put->stageCsvReader = &reader;
    int errors = 0;
    int sink = Engine::Log::AddSink(
        [&](Engine::LogLevel lv, std::string_view) { errors += lv == Engine::LogLevel::Error; });
    put->StageCreate(5);
    Engine::Log::RemoveSink(sink);
    // Even without a file there is a start and a goal to stand on, and each block still gets its
    // marker.
    EXPECT_GE(put->PutBlocks.size(), 2u);
    EXPECT_EQ(put->PutJustpointCtr.size(), put->PutBlocks.size());
    // At least one error must be logged, so the replacement stage doesn't go unnoticed.
    EXPECT_GT(errors, 0);
}

}  // namespace
