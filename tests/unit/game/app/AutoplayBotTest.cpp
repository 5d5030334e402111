// The perfect bot against a block sliding front and back: where it expects the block to be
// judged, and whether it lands on the just point whatever the block's phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/tween/Tween.h"
#include "game/app/AutoplayBot.h"
#include "game/app/BlockForecast.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;
using GameScene::MoveType;

namespace {

// Block 1 slides 1.8 either side of its rest position (0.45 x its gap of 4), 1.5 s a leg.
constexpr const char* MOVER = "0,L,1,No,No\n1,L,4,No,Yes\n2,L,4,No,No\n";

class BotOnAMover : public GameTest::GameFixture {
  protected:
    // The slide direction is drawn at the build: boots with the first seed that slides
    // block 1 front and back.
    void BootMover() {
        static uint64_t found = 0;  // the search runs once
        for (uint64_t s = found ? found : 1; s < 40; ++s) {
            TearDown();
            seed = s;
            runtime.Renew();
            SetUp();
            ClearTrace();  // the fixture's trace outlives a restart
            SetStageFile(1, MOVER);
            BootAgreed(1);
            ASSERT_TRUE(RunUntilState(GameState::Wait));
            const auto& d = Block(1).BlockData();
            if (d.IsMove && d.MoveVec == MoveType::FrontAndBack && Block(1).IsMoveActive()) {
                found = s;
                return;
            }
        }
        FAIL() << "no seed slides block 1 front and back";
    }
    int LegStep() const { return static_cast<int>(std::lround(Block(1).LegElapsed() / STEP)); }
    int64_t Frame() const { return Engine::Time::FrameCount(); }
    size_t Landings() const { return Events("landing").size(); }
};

// Released at a chosen point of the block's travel, the road is judged 19 frames later;
// the forecast must find the block exactly where the landing test then finds it, also when
// the block turns round while the road falls.
TEST_F(BotOnAMover, ForecastFindsTheBlockWhereTheLandingJudgesIt) {
    const int legSteps = Engine::Tweens::StepsToFinish(1.5f, STEP);
    const int fall = BlockForecast::FallFrames(STEP);
    ASSERT_EQ(legSteps, 68);
    ASSERT_EQ(fall, 18);
    struct Case {
        const char* name;
        bool towardsEnd;  // the leg from the start of its travel to the end
        int step;         // frames into the leg at the release
    } cases[] = {
        {"out, mid leg", true, 10},
        {"out, the leg ends on the judging frame", true, legSteps - fall - 1},
        {"out, turns the frame before the judgement", true, legSteps - fall},
        {"out, turns while the road falls", true, 60},
        {"out, turns on the frame the road starts to fall", true, legSteps - 1},
        {"back, just turned", false, 0},
        {"back, mid leg", false, 30},
        {"back, the leg ends on the judging frame", false, legSteps - fall - 1},
        {"back, turns the frame before the judgement", false, legSteps - fall},
        {"back, turns while the road falls", false, 55},
        {"back, turns on the frame the road starts to fall", false, legSteps - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootMover();
        Engine::ScriptRunner::Press();
        ASSERT_TRUE(RunUntilState(GameState::RoadMaking, 1));
        ASSERT_TRUE(RunUntil(
            [&] { return Block(1).IsMoveVecFront() == c.towardsEnd && LegStep() == c.step; }, 5));
        const Engine::Vector3 forecast = BlockForecast::JudgedCentre(Block(1), 1, STEP);
        const int64_t releasedAt = Frame();
        const size_t before = Landings();
        Engine::ScriptRunner::Release();
        ASSERT_TRUE(RunUntil([&] { return Landings() > before; }, 2));
        EXPECT_EQ(Frame() - releasedAt, 1 + fall);
        // The judgement stopped the block (or sent it home from the next frame on).
        const Engine::Vector3 judged = Block(1).GetTransform().Position();
        EXPECT_NEAR(judged.x, forecast.x, 1e-4f);
        EXPECT_NEAR(judged.z, forecast.z, 1e-4f);
    }
}

// Started one frame later each time over a whole back-and-forth, the bot meets the block in
// every phase of its travel; each landing must be on the just point.
TEST_F(BotOnAMover, PerfectBotLandsOnTheJustPointInEveryPhase) {
    const int period = 2 * Engine::Tweens::StepsToFinish(1.5f, STEP);
    int turnedDuringFall = 0;
    for (int delay = 0; delay < period; ++delay) {
        SCOPED_TRACE("bot starts " + std::to_string(delay) + " frames into the travel");
        BootMover();
        Step(delay);
        AutoplayBot bot;
        bot.SetMode(AutoplayMode::Perfect);
        bool wasFront = false;  // the block's way when the road started to fall
        for (int i = 0; i < 600 && Landings() == 0; ++i) {
            const GameState prev = Manager().NowGameState();
            Step();
            if (prev == GameState::RoadMaking &&
                Manager().NowGameState() == GameState::RoadDownAnime)
                wasFront = Block(1).IsMoveVecFront();
            bot.Step();
        }
        ASSERT_EQ(Landings(), 1u);
        const auto landing = Events("landing").front();
        EXPECT_TRUE(landing.value("success", false));
        EXPECT_TRUE(landing.value("just", false));
        if (Block(1).IsMoveVecFront() != wasFront) ++turnedDuringFall;
        bot.SetMode(AutoplayMode::Off);
    }
    // The phases include many turn-arounds under a falling road.
    EXPECT_GT(turnedDuringFall, period / 8);
}

}  // namespace
