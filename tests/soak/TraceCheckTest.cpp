// The soak's checker must see each kind of fault in a trace, and stay quiet on sound play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TraceCheck.h"

namespace {

using nlohmann::json;
using Soak::CheckTrace;
using Soak::RunExpect;
using Soak::StoreValues;

// The three common fields are written last, so they replace any of the same name in the fields
// passed in.
json ev(int64_t frame, double t, const char* name, json fields = json::object()) {
    fields["frame"] = frame;
    fields["t"] = t;
    fields["ev"] = name;
    return fields;
}
json state(int64_t frame, double t, const char* to) {
    return ev(frame, t, "state", {{"to", to}});
}
// Put a save in the same frame as the coins, score or stage event it belongs to. In an earlier
// frame it would be compared with the old value.
json prefs(int64_t frame, double t, const char* key, int value) {
    return ev(frame, t, "prefs", {{"key", key}, {"value", value}});
}
// The checker reads just the number; id and blocks fill out the event.
json stage(int64_t frame, double t, int no) {
    return ev(frame, t, "stage", {{"no", no}, {"id", 1}, {"blocks", json::array()}});
}
json coins(int64_t frame, double t, int have) {
    return ev(frame, t, "coins", {{"have", have}});
}
json logLine(int64_t frame, double t, const char* level, const char* text) {
    return ev(frame, t, "log", {{"level", level}, {"text", text}});
}
json dialog(int64_t frame, double t, const char* name, bool open) {
    return ev(frame, t, "dialog", {{"name", name}, {"open", open}});
}
// The checker compares the shown text as a whole string with the plain decimal number, so "01"
// would not match 1.
json text(int64_t frame, double t, const char* name, const char* shown) {
    return ev(frame, t, "text", {{"name", name}, {"text", shown}});
}
// The name must be spelled as the checker matches it, "Recieve" included, or the report has no
// effect.
json report(int64_t frame, double t, const char* name) {
    return ev(frame, t, "report", {{"name", name}});
}

// A scene start on an agreed store: coins, the first stage, play begins.
std::vector<json> agreedStart(int stageNo = 1, int have = 0) {
    // Ending in Wait leaves no time limit running, so a row can end as late as it likes. None
    // lasts 0.04 s here, well inside its 2 s.
    return {coins(2, 0.04, have), stage(2, 0.04, stageNo), state(2, 0.04, "Wait")};
}
// Keeps the order given, without sorting by frame or time; the checker handles events in just that
// order.
std::vector<json> with(std::vector<json> a, const std::vector<json>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The absent keys read as stage 1 and 0 coins, which is what agreedStart() without arguments
// plays.
const StoreValues AGREED = {{"userAgree", 1}};

// Every row is a launch of its own. A fault row must give exactly one failure, so it also shows
// that the fault does not set off a second check. Some limits are tried from both sides: on stage
// 1000 the next-stage text "1000" passes, as min(1001, 1000) is 1000, while "1001" fails.
TEST(SoakTraceCheck, FlagsEachFaultAndPassesSoundPlay) {
    struct Case {
        const char* name;
        // Times are chosen against the default limits. In the endless walk PlayerMove lasts from
        // 1.9 to 13.0, which is 11.10 s against 3.5; Lose then runs 1.0 s to the end at 14, inside
        // its 3 s, so a single failure results.
        std::vector<json> events;
        // Decides the outcome when no event follows: Lose entered at 1.9 with the end at 30 has
        // lasted 28.1 s. It must be at least 2 for the legal-page check to run, which the rows on
        // a fresh store rely on.
        double endTime;
        // Must agree with the opening events unless the mismatch is the point. agreedStart(1000)
        // needs a stored stage of 1000, or the first-stage check would add a failure.
        StoreValues before;
        // For the counter left behind, coins become 1 at 2.0 and the deadline is 3.5. The frame at
        // 2.0 ends too early to judge; the one at 7.0 still has "0" and fails.
        std::string expected;  // part of the one failure, or empty for none
        // False stands for a killed launch. In the torn-frame row the save of 9 against 7 held
        // coins stays pending, because End does not close that frame.
        bool complete = true;
        // A row that sets this must spell out complete too, as the members are filled in order.
        // The short text "Persistent store: " is enough to allow the longer line.
        std::vector<std::string> allowed = {};
    } cases[] = {
        {"a landing and back to Wait",
         with(agreedStart(),
              {state(20, 1.0, "RoadMaking"), state(40, 1.5, "RoadDownAnime"),
               state(58, 1.9, "PlayerMove"), state(70, 2.2, "CameraMove"), state(90, 2.6, "Wait")}),
         30, AGREED, ""},
        {"a walk that never ends",
         with(agreedStart(), {state(58, 1.9, "PlayerMove"), state(600, 13.0, "Lose")}), 14, AGREED,
         "stuck in PlayerMove for 11.10 s"},
        {"stuck when the launch ends", with(agreedStart(), {state(58, 1.9, "Lose")}), 30, AGREED,
         "stuck in Lose"},
        {"the result dialog waits for Play as long as it likes",
         with(agreedStart(), {state(70, 2.2, "CameraMove"), dialog(160, 4.5, "ScoreDetail", true)}),
         300, AGREED, ""},
        {"the clear sequence must open the result dialog",
         with(agreedStart(), {state(70, 2.2, "CameraMove")}), 60, AGREED, "stuck in CameraMove"},
        {"after the coin-boost answer the dialog waits again",
         with(agreedStart(),
              {state(70, 2.2, "CameraMove"), dialog(160, 4.5, "ScoreDetail", true),
               report(200, 6.0, "RecieveClearDialogClose"), state(200, 6.0, "AdPlay"),
               report(400, 11.0, "RecieveAdCoinUpRetire")}),
         300, AGREED, ""},
        {"an ad that never answers",
         with(agreedStart(),
              {state(70, 2.2, "CameraMove"), dialog(160, 4.5, "ScoreDetail", true),
               report(200, 6.0, "RecieveClearDialogClose"), state(200, 6.0, "AdPlay")}),
         300, AGREED, "stuck in AdPlay"},
        {"an error line", with(agreedStart(), {logLine(9, 0.2, "error", "stage 3: no rows")}), 10,
         AGREED, "error line: stage 3: no rows"},
        {"an error line the scenario provoked",
         with(agreedStart(), {logLine(1, 0.02, "error", "Persistent store: x is unusable")}),
         10,
         AGREED,
         "",
         true,
         {"Persistent store: "}},
        {"a pool running dry, even as a warning",
         with(agreedStart(), {logLine(9, 0.2, "warning", "コインObjectがありません")}), 10, AGREED,
         "pool exhausted"},
        {"coins below zero", with(agreedStart(), {coins(30, 0.7, -5)}), 10, AGREED,
         "coins went negative"},
        {"a stage number past the last",
         with(agreedStart(1000), {stage(300, 7.0, 1001)}),
         10,
         {{"userAgree", 1}, {"userNowStageNo", 1000}},
         "stage number 1001 out of 1..1000"},
        {"the first stage is not the stored one",
         agreedStart(4),
         10,
         {{"userAgree", 1}, {"userNowStageNo", 5}},
         "first stage is 4 but the store held 5"},
        {"the coins at start are not the stored ones",
         agreedStart(1, 0),
         10,
         {{"userAgree", 1}, {"userHaveCoinNum", 40}},
         "coins at start are 0 but the store held 40"},
        {"a coin save of what the game holds at the end of that frame",
         with(agreedStart(), {prefs(50, 1.1, "userHaveCoinNum", 7), coins(50, 1.1, 7)}), 10, AGREED,
         ""},
        {"a coin save of something else",
         with(agreedStart(), {coins(40, 0.9, 7), prefs(50, 1.1, "userHaveCoinNum", 9)}), 10, AGREED,
         "saved userHaveCoinNum = 9 while the game holds 7"},
        {"a torn last frame of a killed launch is not judged",
         with(agreedStart(), {coins(40, 0.9, 7), prefs(50, 1.1, "userHaveCoinNum", 9)}), 1.1,
         AGREED, "", false},
        {"the next stage saved with its build",
         with(agreedStart(), {prefs(300, 7.0, "userNowStageNo", 2), stage(300, 7.0, 2)}), 10,
         AGREED, ""},
        {"a stage number saved without a build",
         with(agreedStart(), {prefs(300, 7.0, "userNowStageNo", 2)}), 10, AGREED,
         "saved without a stage being built"},
        {"a best score that is no better",
         with(agreedStart(),
              {ev(100, 2.0, "score", {{"now", 12}}), prefs(100, 2.0, "userBestScorePt", 12)}),
         10,
         {{"userAgree", 1}, {"userBestScorePt", 12}},
         "not above the stored best 12"},
        {"a cat bought out of order", with(agreedStart(), {prefs(100, 2.0, "userTakeCatNum", 3)}),
         10, AGREED, "cats are bought in order"},
        {"game time stands still while an ad is up",
         with(agreedStart(),
              {state(70, 2.2, "AdPlay"), ev(80, 2.5, "ad", {{"what", "show"}, {"unit", "u"}}),
               report(300, 7.5, "RecieveAdPlayStartEnd"), state(300, 7.5, "Wait")}),
         10, AGREED, ""},
        {"a landing during an ad",
         with(agreedStart(),
              {state(70, 2.2, "AdPlay"), ev(80, 2.5, "ad", {{"what", "show"}, {"unit", "u"}}),
               ev(120, 3.4, "landing", {{"success", true}, {"jump", 0}, {"just", false}}),
               report(300, 7.5, "RecieveAdPlayStartEnd"), state(300, 7.5, "Wait")}),
         10, AGREED, "landing event while the ad shown at t=2.500 is up"},
        {"the coin counter catches up once the coin has flown",
         with(agreedStart(), {text(2, 0.04, "textCoinCnt", "0"), coins(100, 2.0, 1),
                              text(141, 2.9, "textCoinCnt", "1"), state(300, 7.0, "Wait")}),
         10, AGREED, ""},
        {"a coin counter left behind",
         with(agreedStart(),
              {text(2, 0.04, "textCoinCnt", "0"), coins(100, 2.0, 1), state(300, 7.0, "Wait")}),
         10, AGREED, "textCoinCnt shows \"0\" while the game holds coins 1"},
        {"the stage shown is the stage built",
         with(agreedStart(), {text(300, 7.0, "textNowStageNo", "1"), stage(300, 7.0, 2),
                              prefs(300, 7.0, "userNowStageNo", 2)}),
         10, AGREED, "textNowStageNo shows \"1\" while the game holds stage 2"},
        {"the last stage leads to itself",
         with(agreedStart(1000),
              {text(2, 0.04, "textNowStageNo", "1000"), text(2, 0.04, "textNextStageNo", "1000")}),
         10,
         {{"userAgree", 1}, {"userNowStageNo", 1000}},
         ""},
        {"a next stage past the last",
         with(agreedStart(1000),
              {text(2, 0.04, "textNowStageNo", "1000"), text(2, 0.04, "textNextStageNo", "1001")}),
         10,
         {{"userAgree", 1}, {"userNowStageNo", 1000}},
         "textNextStageNo shows \"1001\" while the game holds next stage 1000"},
        {"legal pages on a fresh store",
         {coins(2, 0.04, 0), stage(2, 0.04, 1), state(25, 0.55, "Legal_Terms")},
         10,
         {},
         ""},
        {"no legal pages on a fresh store",
         {coins(2, 0.04, 0), stage(2, 0.04, 1), state(2, 0.04, "Wait")},
         10,
         {},
         "legal pages not shown"},
        {"legal pages although agreed", with(agreedStart(), {state(25, 0.55, "Legal_Terms")}), 10,
         AGREED, "legal pages shown"},
    };
    for (const Case& c : cases) {
        // Names the row in the failure messages, which would otherwise all point at the same lines
        // below.
        SCOPED_TRACE(c.name);
        // Fresh for each row. hostileStore stays false, which would otherwise silence most of
        // these checks, and the limits keep the defaults the rows' times are built on.
        RunExpect expect;
        expect.endTime = c.endTime;
        expect.complete = c.complete;
        expect.storeBefore = c.before;
        expect.allowedErrors = c.allowed;
        const Soak::TraceReport r = CheckTrace(c.events, expect);
        if (c.expected.empty()) {
            // The message is only evaluated when the check fails, and then the list has an entry
            // for front() to return.
            EXPECT_TRUE(r.failures.empty()) << r.failures.front();
        } else {
            // An ASSERT because the next line reads failures[0]. It leaves the whole test, so
            // later rows do not run after a wrong count. The count may be 0 here, hence the guard
            // around back().
            ASSERT_EQ(r.failures.size(), 1u) << (r.failures.empty() ? "" : r.failures.back());
            EXPECT_NE(r.failures[0].find(c.expected), std::string::npos) << r.failures[0];
        }
    }
}

TEST(SoakTraceCheck, WorksOutWhatTheStoreMustHoldAfterwards) {
    RunExpect expect;
    expect.endTime = 10;
    // Stage 4 and 3 coins match agreedStart(4, 3), so the opening raises no failure.
    expect.storeBefore = {{"userAgree", 1}, {"userHaveCoinNum", 3}, {"userNowStageNo", 4}};
    // The best score of 1 comes before the first stage, so it is stored but not judged; judged, it
    // would clash with a held score of 0. The later saves share a frame with their change: 8 coins
    // in frame 50, stage 5 in frame 300.
    const auto events =
        with({prefs(0, 0, "userBestScorePt", 1)},  // handed in on the command line
             with(agreedStart(4, 3), {prefs(50, 1.1, "userHaveCoinNum", 8), coins(50, 1.1, 8),
                                      prefs(300, 7.0, "userNowStageNo", 5), stage(300, 7.0, 5)}));
    const Soak::TraceReport r = CheckTrace(events, expect);
    EXPECT_TRUE(r.failures.empty()) << r.failures.front();
    const StoreValues expected = {
        {"userAgree", 1}, {"userBestScorePt", 1}, {"userHaveCoinNum", 8}, {"userNowStageNo", 5}};
    // The maps are compared whole, so a default written into the store for a key nobody saved
    // would fail here.
    EXPECT_EQ(r.storeAfter, expected);
    // One build for stage 4 at the start and one for stage 5.
    EXPECT_EQ(r.attempts, 2);
}

}  // namespace
