// 2400 simulated seconds of the perfect bot, stages of every level and every kind of
// moving block included: it must never miss, and every landing must be a perfect one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/GameProcess.h"

namespace {

using nlohmann::json;

TEST(PerfectBotLongRun, NoMissAndEveryLandingPerfect) {
    GameTest::TempDir dir("longbot");
    const auto trace = dir.Path() / "trace.jsonl";
    GameTest::GameRun run = GameTest::RunGame(
        {"--headless", "--seed", "1", "--pref", "userAgree=1", "--autoplay", "perfect", "--seconds",
         "2400", "--data-dir", (dir.Path() / "data").string(), "--trace", trace.string()},
        dir.Path() / "logs", 240);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> events = GameTest::ReadTrace(trace);
    const auto landings = GameTest::EventsOf(events, "landing");
    int notPerfect = 0;
    for (const json& l : landings) {
        if (l.value("success", false) && l.value("just", false)) continue;
        if (++notPerfect <= 5) ADD_FAILURE() << "not a perfect landing: " << l.dump();
    }
    EXPECT_EQ(notPerfect, 0) << "of " << landings.size() << " landings";
    for (const json& s : GameTest::EventsOf(events, "state"))
        EXPECT_NE(s.value("to", ""), "Lose") << s.dump();
    // The session reached the stages drawn at random from every level.
    int lastStage = 0;
    for (const json& s : GameTest::EventsOf(events, "stage")) lastStage = s.value("no", 0);
    EXPECT_GT(lastStage, 50);
}

}  // namespace
