// The manager's landing bookkeeping, the road's placement and refit, the cat's standing
// points, on layouts written for each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/play_field/EffectManager.h"
#include "game/play_field/PlayerController.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;
using GameScene::MoveType;

namespace {

constexpr float DIAG = 0.70710678f;
const Engine::Vector3 RIGHT_DIR{DIAG, 0, DIAG};
const Engine::Vector3 LEFT_DIR{-DIAG, 0, DIAG};

// Six still Normal blocks in a straight row between the two LL blocks.
constexpr const char* STRAIGHT_8 =
    "0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n3,L,1,No,No\n4,L,1,No,No\n5,L,1,No,No\n"
    "6,L,1,No,No\n7,L,1,No,No\n";

void ExpectNearXZ(Engine::Vector3 a, Engine::Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class GameFlow : public GameTest::GameFixture {
  protected:
    void BootStage(const char* layout) {
        SetStageFile(1, layout);
        BootAgreed(1);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
    }
    std::vector<std::string> HitSounds() const {
        std::vector<std::string> out;
        for (const auto& e : Events("sound")) {
            const std::string name = e.value("name", "");
            if (name.rfind("MyCat_phit", 0) == 0 || name == "MyCat_hit") out.push_back(name);
        }
        return out;
    }
    Engine::Vector3 RoadBase() const {
        return Road().NowControlRoadObj()->GetTransform().Position();
    }
};

TEST_F(GameFlow, PerfectTwoBlocksAheadStartsTheChain) {
    BootStage(STRAIGHT_8);
    ASSERT_TRUE(LandOnBlock(2, true));
    EXPECT_TRUE(Manager().IsBonusMode());
    EXPECT_EQ(Manager().SuccessChainNum(), 1);
    EXPECT_EQ(Manager().JustSuccessCnt(), 2);
    auto landing = Events("landing").back();
    EXPECT_EQ(landing["jump"], 1);
    EXPECT_EQ(landing["just"], true);

    // In bonus mode a perfect adds the blocks crossed to the chain.
    ASSERT_TRUE(LandOnBlock(4, true));
    EXPECT_EQ(Manager().SuccessChainNum(), 3);
    EXPECT_EQ(Manager().JustSuccessCnt(), 4);

    // A plain hit ends bonus mode and the chain, the perfect count stays.
    ASSERT_TRUE(LandOnBlock(5, false));
    EXPECT_FALSE(Manager().IsBonusMode());
    EXPECT_EQ(Manager().SuccessChainNum(), 0);
    EXPECT_EQ(Manager().JustSuccessCnt(), 4);

    // Outside bonus mode a perfect on the next block leaves the chain at 0.
    ASSERT_TRUE(LandOnBlock(6, true));
    EXPECT_TRUE(Manager().IsBonusMode());
    EXPECT_EQ(Manager().SuccessChainNum(), 0);
    EXPECT_EQ(Manager().JustSuccessCnt(), 5);
}

TEST_F(GameFlow, PerfectSoundsRepeatTheThirdAndAHitStartsOver) {
    BootStage(STRAIGHT_8);
    for (int no = 1; no <= 4; ++no) ASSERT_TRUE(LandOnBlock(no, true)) << no;
    ASSERT_TRUE(LandOnBlock(5, false));
    ASSERT_TRUE(LandOnBlock(6, true));
    EXPECT_EQ(HitSounds(), (std::vector<std::string>{"MyCat_phit1", "MyCat_phit2", "MyCat_phit3",
                                                     "MyCat_phit3", "MyCat_hit", "MyCat_phit1"}));
}

TEST_F(GameFlow, GoalMarkerAtOnceClearWhenTheCameraArrives) {
    BootStage("0,L,1,No,No\n1,L,1,No,No\n");
    auto* goal = Manager().EffectManager->effGoalBlock;
    ASSERT_TRUE(LayRoadTo(1));
    ASSERT_TRUE(RunUntilState(GameState::PlayerMove));
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Manager().IsStageClear());
    ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    EXPECT_EQ(Reports().back(), "ReceiveCameraMoveEnd");
    EXPECT_EQ(Manager().NowGameState(), GameState::CameraMove);
    EXPECT_EQ(Manager().CalcStagePerfectPercent(), 100);

    // The next attempt takes the goal marker away again.
    Manager().RecieveClearDialogClose(30, false);
    EXPECT_FALSE(goal->GetGameObject().ActiveSelf());
    EXPECT_EQ(Manager().HaveCoinNum(), 30);
}

TEST_F(GameFlow, CoinsPickedUpAreSavedAtALoss) {
    BootStage(STRAIGHT_8);
    for (int i = 0; i < 3; ++i) Manager().CoinCntupWork({0, 1.2f, 5});
    EXPECT_EQ(Manager().HaveCoinNum(), 3);
    EXPECT_EQ(Pref("userHaveCoinNum", 0), 0);  // not saved on pick-up
    EXPECT_EQ(Events("coins").back()["have"], 3);
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntil([&] { return Pref("userHaveCoinNum", 0) == 3; }, 5));
    EXPECT_EQ(Reports().back(), "ReceiveStageFail");
}

TEST_F(GameFlow, CatBuyAndRecord) {
    BootStage(STRAIGHT_8);
    Manager().CatBuy(0);
    EXPECT_EQ(Pref("userHaveCoinNum"), 0);  // saved even when unchanged
    Manager().CatBuy(120);
    EXPECT_EQ(Manager().HaveCoinNum(), 120);
    EXPECT_EQ(Pref("userHaveCoinNum"), 120);
    Manager().UserBuyCatIdRecord(3);
    EXPECT_EQ(Manager().UserBuyCatId(), 3);
    EXPECT_EQ(Pref("userTakeCatNum"), 3);
}

TEST_F(GameFlow, BestScoreOnlyWhenBeaten) {
    // Three plain hits score 3: a stored 3 stays (a tie is no new best), a stored 2 is beaten.
    for (int best : {3, 2}) {
        SCOPED_TRACE(best);
        TearDown();
        runtime.Renew();
        SetUp();
        SetPref("userBestScorePt", best);
        BootStage("0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n3,L,1,No,No\n");
        ClearTrace();
        for (int no = 1; no <= 3; ++no) ASSERT_TRUE(LandOnBlock(no, false));
        ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
        EXPECT_EQ(Manager().NowScore(), 3);
        EXPECT_EQ(Pref("userBestScorePt"), 3);
        bool saved = false;
        for (const auto& e : Events("prefs")) saved |= e["key"] == "userBestScorePt";
        EXPECT_EQ(saved, best < 3);
    }
}

TEST_F(GameFlow, GuideOnTheFirstThreeBlocksOfStageOne) {
    BootStage(STRAIGHT_8);
    for (int no = 0; no <= 4; ++no) {
        SCOPED_TRACE(no);
        auto* guide = Road().CreateRoadGuide();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->ActiveSelf(), no <= 2);
        if (no <= 2) {
            // Upright just ahead of the new road's base, 29 units of scale tall.
            const auto& rt = Road().NowControlRoadObj()->GetTransform();
            ExpectNearXZ(guide->GetTransform().Position(), rt.Position() + rt.Forward() * 0.15f,
                         1e-4f);
            EXPECT_FLOAT_EQ(guide->GetTransform().LocalScale().y, 29);
        }
        if (no == 4) break;
        ASSERT_TRUE(LayRoadTo(no + 1, 0.3f));
        EXPECT_FALSE(guide->ActiveSelf());  // hidden at each release
        ASSERT_TRUE(RunUntil([&] {
            return Manager().NowGameState() == GameState::Wait && Manager().HereBlockNo() == no + 1;
        }));
    }
}

TEST_F(GameFlow, NoGuideAfterStageOne) {
    SetStageFile(2, STRAIGHT_8);
    BootAgreed(2);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(Road().CreateRoadGuide(), nullptr);
}

TEST_F(GameFlow, RoadAtATurnStartsNearTheCentreFacingTheNextBlock) {
    // Block 2 turns: the road on block 1 faces block 2's way.
    BootStage("0,L,1,No,No\n1,L,1,No,No\n2,L,1,Yes,No\n3,L,1,No,No\n4,L,1,No,No\n");
    ASSERT_TRUE(LandOnBlock(1, false));
    const Engine::Vector3 p = Block(1).GetTransform().Position();
    ExpectNearXZ(RoadBase(), p + LEFT_DIR * 0.95f, 1e-4f);
    EXPECT_NEAR(RoadBase().y, p.y + 0.35f, 1e-5f);
    const Engine::Vector3 f = Road().NowControlRoadObj()->GetTransform().Forward();
    ExpectNearXZ(f, LEFT_DIR, 1e-4f);
    ASSERT_TRUE(LandOnBlock(2, true));
    EXPECT_EQ(Events("landing").back()["just"], true);
    // After the turn the road starts at the block's edge again, along its facing.
    const Engine::Vector3 p2 = Block(2).GetTransform().Position();
    ExpectNearXZ(RoadBase(), p2 + LEFT_DIR * (1.9f * 0.45f + 0.05f), 1e-4f);
}

TEST_F(GameFlow, EndBeyondATurnIsAMiss) {
    BootStage("0,L,1,No,No\n1,L,1,No,No\n2,L,1,Yes,No\n3,L,1,No,No\n4,L,1,No,No\n");
    // From block 0 the road points along the first run; block 2 lies beyond the turn.
    const Engine::Vector3 base = RoadBase();
    Engine::Vector3 c = Block(2).GetTransform().Position();
    c.y = base.y;
    ASSERT_TRUE(LayRoad(Engine::Vector3::Distance(base, c)));
    ASSERT_TRUE(RunUntilState(GameState::Lose, 5));
    EXPECT_EQ(Events("landing").back()["success"], false);
}

TEST_F(GameFlow, StandingPointsOnSmallBlocks) {
    // 1 small mid-run, 3 small where the path turns after it, 4 the goal.
    BootStage("0,L,1,No,No\n1,M,2,No,No\n2,L,1,No,No\n3,S,1,No,No\n4,L,1,Yes,No\n");
    auto& player = *Manager().PlayerController;
    const Engine::Vector3 up{0, 0.75f, 0};
    struct Row {
        int no;
        float back;
    } rows[] = {{0, 0}, {1, 0.8f}, {2, 0}, {3, 0}, {4, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.no);
        const Engine::Vector3 expected =
            Block(r.no).BasePos() + up - Block(r.no).GetTransform().Forward() * r.back;
        const Engine::Vector3 got = player.AdjustPlayerPos(r.no);
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    }
}

TEST_F(GameFlow, RoadResizeReachesTheGivenPointAlongTheGround) {
    BootStage(STRAIGHT_8);
    const Engine::Vector3 target = Block(1).BasePos();
    struct Row {
        float addDis;
        bool isBefore;
        float offset;  // expected end along the row, from the target
    } rows[] = {{0, false, 0}, {0.3f, false, 0.3f}, {0.3f, true, -0.3f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        Road().RoadResize(target, r.addDis, r.isBefore);
        ExpectNearXZ(Road().ResNowRoadEndPos(), target + RIGHT_DIR * r.offset, 1e-4f);
        EXPECT_EQ(Events("road").back()["what"], "resize");
    }
}

// A block that slides front and back is stopped off its rest position, the road comes down
// near it, and the block glides home: the road is refitted so that its end keeps its offset
// from the block's centre.
TEST_F(GameFlow, RoadIsRefittedToABlockGlidingHome) {
    for (float offset : {0.25f, -0.25f}) {
        SCOPED_TRACE(offset);
        // The slide direction is drawn when the stage is built: find a seed that slides it
        // front and back.
        bool found = false;
        for (uint64_t s = 1; s < 40 && !found; ++s) {
            TearDown();
            seed = s;
            runtime.Renew();
            SetUp();
            SetStageFile(1, "0,L,1,No,No\n1,L,2,No,Yes\n2,L,2,No,No\n");
            BootAgreed(1);
            ASSERT_TRUE(RunUntilState(GameState::Wait));
            const auto& d = Block(1).BlockData();
            found = d.IsMove && d.MoveVec == MoveType::FrontAndBack && Block(1).IsMoveActive();
        }
        ASSERT_TRUE(found);
        Run(0.5f);  // off its rest position
        Block(1).KillBlockMove(false);
        const Engine::Vector3 p = Block(1).GetTransform().Position();
        ASSERT_GT(Engine::Vector3::Distance(p, Block(1).BasePos()), 0.1f);

        const Engine::Vector3 base = RoadBase();
        Engine::Vector3 flat = p;
        flat.y = base.y;
        ASSERT_TRUE(LayRoad(Engine::Vector3::Distance(base, flat) + offset));
        const Engine::Vector3 e = Road().ResNowRoadEndPos();
        ASSERT_TRUE(RunUntilState(GameState::PlayerMove, 2));
        ASSERT_EQ(Events("landing").back()["success"], true);
        ExpectNearXZ(Road().ResNowRoadEndPos(), Block(1).BasePos() + (e - p), 2e-3f);
        // The block itself is home 0.2 s later.
        Run(0.3f);
        ExpectNearXZ(Block(1).GetTransform().Position(), Block(1).BasePos(), 1e-4f);
    }
}

TEST_F(GameFlow, PoolOfThirtyRoads) {
    BootStage(STRAIGHT_8);
    EXPECT_EQ(Road().CreatedRoadObjects_pool.size(), 30u);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(Road().CreatedRoadObjects_pool[i]->Name(), "Road_" + std::to_string(i));
    // Every road placed in an attempt stays out of the pool until the restart.
    for (int no = 1; no <= 3; ++no) ASSERT_TRUE(LandOnBlock(no, false));
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 4u);
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog, 5));
    Manager().RecieveContinueSelect(false);
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 1u);
    int active = 0;
    for (auto* r : Road().CreatedRoadObjects_pool) active += r->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

TEST_F(GameFlow, AnExhaustedPoolPlacesNothing) {
    BootStage(STRAIGHT_8);
    std::vector<std::string> errors;
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error) errors.emplace_back(text);
    });
    for (int i = 1; i < 30; ++i) Road().NewRoadPut();
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 30u);
    EXPECT_TRUE(errors.empty());
    Road().NewRoadPut();
    Engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, (std::vector<std::string>{"橋Objectがありません"}));
    EXPECT_EQ(Road().CreatedRoadObjects.size(), 30u);
    // With no road to grow, a touch leaves the flow waiting.
    Press();
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
}

}  // namespace
