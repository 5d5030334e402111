// The monkey's plans: reproducible from their seed, always valid scripts for the real game,
// and aimed at exactly the buttons the game's screens have.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "MonkeyPlan.h"
#include "engine/platform/headless/Script.h"
#include "engine/ui/Button.h"
#include "game/app/AppServices.h"
#include "game/app/AutoplayBot.h"
#include "scenario/GameFixture.h"

namespace {

Soak::PlanSettings settings() {
    Soak::PlanSettings s;
    s.remoteConfigPath = "eager.json";
    return s;
}

TEST(SoakMonkeyPlan, IsReproducibleFromItsSeed) {
    const Soak::SessionPlan a = Soak::MakeSession(42, settings());
    const Soak::SessionPlan b = Soak::MakeSession(42, settings());
    const Soak::SessionPlan c = Soak::MakeSession(43, settings());
    ASSERT_EQ(a.runs.size(), b.runs.size());
    for (size_t i = 0; i < a.runs.size(); ++i) {
        EXPECT_EQ(a.runs[i].script, b.runs[i].script);
        EXPECT_EQ(a.runs[i].options, b.runs[i].options);
        EXPECT_EQ(a.runs[i].seed, b.runs[i].seed);
    }
    EXPECT_NE(a.runs[0].script, c.runs[0].script);
}

TEST(SoakMonkeyPlan, WritesScriptsTheGameAccepts) {
    Engine::ScriptSyntax syntax;
    AppServices::AddScriptVerbs(syntax);
    const std::set<std::string> names(Soak::ButtonNames().begin(), Soak::ButtonNames().end());
    std::set<std::string> tapped;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        const Soak::SessionPlan plan = Soak::MakeSession(seed, settings());
        ASSERT_GE(plan.runs.size(), 2u);
        ASSERT_TRUE(plan.runs[0].killAfterWall == 0 &&
                    plan.runs[0].tamper == Soak::StoreTamper::None)
            << "the first launch of a session makes the store the others build on";
        for (const Soak::RunPlan& run : plan.runs) {
            const Engine::ParsedScript parsed = Engine::ParseScript(run.script, syntax);
            ASSERT_FALSE(parsed.error) << parsed.error->Text();
            double t = 0;
            int down = 0;  // presses not yet released
            for (const Engine::ScriptCommand& c : parsed.commands) {
                if (c.verb == "tap") {
                    EXPECT_TRUE(names.count(c.word)) << c.word;
                    tapped.insert(c.word);
                }
                if (c.verb == "wait" || c.verb == "hold") t += c.seconds;
                if (c.verb == "press") ++down;
                if (c.verb == "release") down = 0;
                // A finger is never left down for long, or the road's state would have no end.
                if (c.verb == "wait" && down > 0) {
                    EXPECT_LE(c.seconds, 2.0);
                }
                if (c.verb == "hold") {
                    EXPECT_LE(c.seconds, 2.0);
                }
            }
            EXPECT_EQ(down, 0);
            EXPECT_GE(t, run.seconds);  // the script covers the whole launch
        }
    }
    EXPECT_EQ(tapped, names) << "some buttons are never tapped";
}

// Every button of the game's scene, shown or not, is on the monkey's list, and nothing else.
class SoakButtonsTest : public GameTest::GameFixture {};

TEST_F(SoakButtonsTest, ListsEveryButtonOfTheScene) {
    Boot();
    std::set<std::string> inScene;
    Engine::SceneManager::ActiveScene()->Walk([&](Engine::GameObject& o) {
        if (o.GetComponent<Engine::Button>()) inScene.insert(o.Name());
    });
    const std::set<std::string> listed(Soak::ButtonNames().begin(), Soak::ButtonNames().end());
    EXPECT_EQ(inScene, listed);
}

// The bot gives up a held finger when it is told to play another way.
class SoakBotTest : public GameTest::GameFixture {};

TEST_F(SoakBotTest, ChangingModeWhileHoldingLetsGo) {
    BootAgreed(2);
    AutoplayBot bot;
    bot.SetMode(AutoplayMode::Perfect);
    ASSERT_TRUE(RunUntil(
        [&] {
            bot.Step();
            return Manager().NowGameState() == GameScene::GameState::RoadMaking;
        },
        5));
    bot.SetMode(AutoplayMode::Hit);
    EXPECT_TRUE(RunUntil(
        [&] {
            bot.Step();
            return Manager().NowGameState() != GameScene::GameState::RoadMaking;
        },
        5))
        << "the road still grows with the finger down";
    bot.SetMode(AutoplayMode::Off);
}

}  // namespace
