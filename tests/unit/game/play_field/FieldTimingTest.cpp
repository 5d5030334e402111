// Timings and poses of the cat, the road and the camera, in the running game scene.
#include <gtest/gtest.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/PlayerController.h"
#include "game/play_field/ScoreRules.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;
using GameScene::PlayerController;

namespace {

void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Time of the first trace event `ev` whose `key` is `value`, after `from`.
double TimeOf(const std::vector<nlohmann::json>& events, const char* key, const char* value,
              double from = 0) {
    // Returns the first match in stored order, with `from` itself included, or -1 if there is
    // none. The events must contain `key`, because operator[] on a const json object requires it
    // to exist.
    for (const auto& e : events)
        if (e[key] == value && e["t"].get<double>() >= from) return e["t"].get<double>();
    return -1;
}

class FieldTiming : public GameTest::GameFixture {
  protected:
    Engine::Transform& Cat() {
        return Manager().PlayerController->ControlPlayerPrefab()->GetTransform();
    }
    Engine::Transform& Cam() { return Manager().CameraController->MainCamera->GetTransform(); }
};

TEST(PlayerMoveTime, PerUnitWithAMinimum) {
    struct Case {
        float dist, time;
    };
    // 0.18 s per unit, so 2 units take 0.36 s and 10 take 1.8 s. Up to one unit the time stays at
    // 0.18 s, so even a distance of 0 gives a walk with a duration.
    const Case cases[] = {{0, 0.18f}, {0.5f, 0.18f}, {1, 0.18f}, {2, 0.36f}, {10, 1.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        EXPECT_NEAR(PlayerController::CalcMoveTime(c.dist), c.time, 1e-5f);
    }
}

TEST_F(FieldTiming, StartPoses) {
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ExpectNear(Cam().Position(), {0, 10, -3});
    ExpectNear(Cam().LocalEulerAngles(), {45, 0, 0}, 1e-3f);
    // The cat stands on the start block's rest position, 0.75 up, turned like the block.
    ExpectNear(Cat().Position(), Block(0).BasePos() + Engine::Vector3{0, 0.75f, 0});
    EXPECT_LT(Engine::Quaternion::Angle(Cat().Rotation(), Block(0).GetTransform().Rotation()),
              0.1f);
    // The first road stands at the start block's edge, 0.35 up.
    auto* road = Road().NowControlRoadObj();
    ASSERT_NE(road, nullptr);
    const Engine::Vector3 p = Block(0).GetTransform().Position();
    const Engine::Vector3 f = Block(0).GetTransform().Forward();
    // 3.8 * 0.45 + 0.05 puts the road's base 1.76 units from the block's centre, measured along
    // the block's facing and not along world z.
    ExpectNear(road->GetTransform().Position(),
               p + f * (3.8f * 0.45f + 0.05f) + Engine::Vector3{0, 0.35f, 0});
}

TEST_F(FieldTiming, WalkThenCameraGlideToTheReachedBlock) {
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Cam().SetPosition({1.5f, 10, -3});  // the glide puts x back, whatever it was
    ASSERT_TRUE(LayRoadTo(1));
    ASSERT_TRUE(RunUntilState(GameState::PlayerMove));
    // Move time and goal are read as the walk begins, then compared with the trace and the final
    // pose once it is over.
    const float moveTime = Manager().PlayerController->MoveTime();
    const Engine::Vector3 goal = Manager().PlayerController->AdjustPlayerPos(1);
    // The distance runs from the standing point over block 0's rest position to the one on block
    // 1. Both ends include the cat's height, so the 0.75 does not lengthen the walk.
    EXPECT_NEAR(moveTime,
                PlayerController::CalcMoveTime(Engine::Vector3::Distance(
                    Block(0).BasePos() + Engine::Vector3{0, 0.75f, 0}, goal)),
                1e-4f);
    // Both conditions are needed: the cat has to be on block 1, and the camera's glide has to be
    // over before its position is compared.
    ASSERT_TRUE(RunUntil([&] {
        return Manager().HereBlockNo() == 1 && Manager().NowGameState() == GameState::Wait;
    }));
    ExpectNear(Cat().Position(), goal);
    // The camera ends 6 behind the reached block in z, while y stays at 10 and x returns to 0 from
    // the 1.5 set above.
    ExpectNear(Cam().Position(), {0, 10, Block(1).GetTransform().Position().z - 6});

    const auto states = Events("state");
    const double walk = TimeOf(states, "to", "PlayerMove");
    const double cam = TimeOf(states, "to", "CameraMove");
    const auto reports = Events("report");
    const double walkEnd = TimeOf(reports, "name", "ReceivePlayerMoveEnd");
    const double camEnd = TimeOf(reports, "name", "ReceiveCameraMoveEnd");
    // One and a half frames, about 0.033 s, so an event may fall one frame late but not two.
    const double frame = 1.5 / 45;
    // The camera's state starts 0.25 s after the walk does, not when the walk ends. A walk longer
    // than that finishes while the camera is already moving.
    EXPECT_NEAR(cam - walk, 0.25, frame);
    EXPECT_NEAR(walkEnd - walk, moveTime, frame);
    EXPECT_NEAR(camEnd - cam, GameScene::ScoreRules::CameraMoveTime(moveTime), frame);
}

TEST_F(FieldTiming, FallAfterAShortRoad) {
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::Lose));
    // The walk ended at the road's end, 0.75 high.
    const Engine::Vector3 end = Road().ResNowRoadEndPos();
    // Only x and z come from the road's end; the height is the cat's own 0.75.
    ExpectNear(Cat().Position(), {end.x, 0.75f, end.z});
    // Taken once Lose is reached, after the walk, so the 1.35 s cover the fall alone.
    const double fallStart = Now();
    ASSERT_TRUE(
        RunUntil([&] { return !Reports().empty() && Reports().back() == "ReceiveStageFail"; }));
    EXPECT_NEAR(Now() - fallStart, 1.35, 1.5 / 45);
    // The cat drops 20 units straight down, from 0.75 to -19.25, without drifting in x or z.
    ExpectNear(Cat().Position(), {end.x, 0.75f - 20, end.z}, 1e-3f);
    // The road swung down into the void.
    EXPECT_NEAR(Road().NowControlRoadObj()->GetTransform().Up().y, -1, 1e-3f);
    // The continue dialog follows half a second later.
    const double failAt = Now();
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog));
    EXPECT_NEAR(Now() - failAt, 0.5, 1.5 / 45);
}

TEST_F(FieldTiming, CameraIsBackAtItsStartAfterARestart) {
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    ASSERT_TRUE(LandOnBlock(1, false));
    // Makes sure the camera really left its start. Without this, the final check could pass
    // although nothing was put back.
    ASSERT_GT(Cam().Position().z, -3 + 0.5f);
    ASSERT_TRUE(LayShortRoad());
    ASSERT_TRUE(RunUntilState(GameState::ContinueDialog));
    Manager().RecieveContinueSelect(false);
    // No frame runs after the choice, so the camera has to be back at once and not glide there.
    ExpectNear(Cam().Position(), {0, 10, -3});
    ExpectNear(Cam().LocalEulerAngles(), {45, 0, 0}, 1e-3f);
}

TEST_F(FieldTiming, ShakeStopsAndStartsNothing) {
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    auto& camera = *Manager().CameraController;
    camera.Gabure(true);
    EXPECT_TRUE(camera.IsGabure());
    Run(0.1f);
    camera.Gabure(false);
    EXPECT_FALSE(camera.IsGabure());
    // Half a second more after the stop, to show that nothing left over from the shake turns it on
    // again.
    Run(0.5f);
    EXPECT_FALSE(camera.IsGabure());
}

TEST_F(FieldTiming, Stage1000StaysAfterAClear) {
    BootAgreed(1000);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(Manager().NowStageNo(), 1000);
    // The close handler is called straight from Wait, without playing the stage. Both the number
    // in memory and the saved one have to stay at 1000.
    Manager().RecieveClearDialogClose(0, false);
    EXPECT_EQ(Manager().NowStageNo(), 1000);
    EXPECT_EQ(Pref("userNowStageNo"), 1000);
}

}  // namespace

namespace {

// Waiting on a block and growing a road are steady play: no heap allocation per frame.
TEST_F(FieldTiming, SteadyFramesDoNotAllocate) {
    // Without the hook the counter says nothing about allocations, so the test is skipped instead
    // of passing emptily.
    if (!Engine::AllocCounter::Installed()) GTEST_SKIP() << "no allocation hook";
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Engine::Trace::ClearSink();  // the trace itself allocates
    // One second of warm-up, so that one-off allocations after reaching Wait fall before the first
    // reading.
    Run(1);
    uint64_t before = Engine::AllocCounter::Allocations();
    Step(30);
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u) << "waiting";

    Press();
    Step(3);  // the build sound's source is made on its first use
    // The counter keeps running, so it is read afresh here; what the press and its first three
    // frames allocated is left out.
    before = Engine::AllocCounter::Allocations();
    Step(30);
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u) << "growing";
    // Released after the last reading, so the road's fall is not part of what this test measures.
    Release();
}

}  // namespace
