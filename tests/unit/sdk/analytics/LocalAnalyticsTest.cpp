// The local analytics service's own rules: names, text length, records without a data dir.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/AnalyticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Analytics::LocalAnalytics;

// Adds nothing to the shared fixture; the cases lean on its dataDir, logs, traces and Events().
class LocalAnalyticsTest : public AnalyticsTest::Fixture {};

TEST_F(LocalAnalyticsTest, InvalidNamesAreDroppedWithAWarning) {
    struct Case {
        const char* event;
        const char* parameter;
        bool eventKept;
        bool parameterKept;
    };
    // A bad event name costs the whole event, a bad parameter name only that parameter.
    const Case cases[] = {
        {"level_start", "level_name", true, true},
        {"1st_event", "level_name", false, false},
        {"level start", "level_name", false, false},
        {"", "level_name", false, false},
        {"level_start", "_name", true, false},
        {"level_start", "name-with-dash", true, false},
        {"abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "level_name", true, true},     // 40
        {"abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "level_name", false, false},  // 41
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " / " + c.parameter);
        // The count runs on from row to row, so each row checks the difference.
        int64_t before = LocalAnalytics::Current().EventCount();
        logs.clear();
        LocalAnalytics::Current().LogEvent(
            c.event, {{c.parameter, std::string("x")}, {"value", int64_t{1}}});
        EXPECT_EQ(LocalAnalytics::Current().EventCount() - before, c.eventKept ? 1 : 0);
        // One dropped name is enough for a warning: the "_name" row keeps its event but must still
        // log.
        EXPECT_EQ(logs.empty(), c.eventKept && c.parameterKept);
        if (c.eventKept) {
            // Read only for kept events, since otherwise back() could give an earlier row's event.
            auto last = Events().back();
            EXPECT_EQ(last["params"].contains(c.parameter), c.parameterKept);
            // A dropped parameter must not take its valid neighbour with it.
            EXPECT_EQ(last["params"]["value"], 1);
        }
    }
}

TEST_F(LocalAnalyticsTest, LongTextIsCutAtACharacterBoundary) {
    // 99 ASCII bytes, then a three-byte character that would straddle the limit.
    std::string text = std::string(99, 'a') + "\xE3\x83\x8D" + "tail";
    // A cut at 100 bytes would leave a lone \xE3, which is broken UTF-8, so the whole character
    // goes and 99 bytes remain.
    LocalAnalytics::Current().LogEvent("select_content", {{"item_id", text}});
    std::string sent = Events().back()["params"]["item_id"];
    EXPECT_EQ(sent, std::string(99, 'a'));
}

TEST_F(LocalAnalyticsTest, WithoutDataDirEventsReachOnlyTheTrace) {
    // An empty path turns the file record off and must be set before the event is logged.
    LocalAnalytics::Current().SetDataDir({});
    LocalAnalytics::Current().LogEvent("level_start", {{"level_name", std::string("stage.1")}});
    EXPECT_FALSE(fs::exists(dataDir / "analytics.jsonl"));
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0]["params"]["level_name"], "stage.1");
    EXPECT_TRUE(LocalAnalytics::Current().EventLogPath().empty());
}

}  // namespace
