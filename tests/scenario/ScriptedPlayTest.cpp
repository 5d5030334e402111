// Whole games driven by scripts through the real binary, read back from the trace and
// the records the game leaves in its data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/app/MaskSecret.h"
#include "scenario/GameProcess.h"

namespace {

using GameTest::EventsOf;
using nlohmann::json;

struct Played {
    GameTest::GameRun run;
    std::vector<json> trace;
    std::map<std::string, int> stored;  // what prefs.txt holds
    std::vector<json> analytics, attribution;
};

std::vector<json> readRecords(const std::filesystem::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line, nullptr, false));
    return out;
}

Played play(const GameTest::TempDir& dir, const std::string& script,
            std::vector<std::string> extra = {}) {
    const auto scriptFile = dir.Path() / "script.txt";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{"--headless",
                                  "--seed",
                                  "3",
                                  "--data-dir",
                                  (dir.Path() / "data").string(),
                                  "--script",
                                  scriptFile.string(),
                                  "--trace",
                                  (dir.Path() / "trace.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Played p;
    p.run = GameTest::RunGame(args, dir.Path() / "logs", 120);
    p.trace = GameTest::ReadTrace(dir.Path() / "trace.jsonl");
    std::ifstream prefs(dir.Path() / "data" / "prefs.txt");
    std::string key;
    int value = 0;
    std::string line;
    while (std::getline(prefs, line)) {
        std::istringstream ls(line);
        if (line.empty() || line[0] == '#' || !(ls >> key >> value)) continue;
        p.stored[key] = value;
    }
    p.analytics = readRecords(dir.Path() / "data" / "analytics.jsonl");
    p.attribution = readRecords(dir.Path() / "data" / "attribution.jsonl");
    return p;
}

// Index of the first event at or after `from` that has all of `fields`; -1 when none.
int find(const std::vector<json>& trace, const json& fields, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i) {
        bool all = true;
        for (auto& [k, v] : fields.items())
            all = all && trace[static_cast<size_t>(i)].contains(k) &&
                  trace[static_cast<size_t>(i)][k] == v;
        if (all) return i;
    }
    return -1;
}

// Each step must come after the one before it.
void expectInOrder(const std::vector<json>& trace, const std::vector<json>& steps) {
    int at = 0;
    for (const json& step : steps) {
        int i = find(trace, step, at);
        ASSERT_GE(i, 0) << "missing after event " << at << ": " << step.dump();
        at = i + 1;
    }
}

int errorLines(const std::vector<json>& trace) {
    int n = 0;
    for (const json& e : EventsOf(trace, "log")) n += e.value("level", "") == "error";
    return n;
}

TEST(ScriptedPlay, FreshInstallAgreesPlaysFallsDeclinesClearsAndBuysACat) {
    GameTest::TempDir dir("fresh");
    Played p = play(dir, R"(# a new player
wait 1.5
tap BtAgree
wait 1.5
tap BtAgree
wait 1.5
hold 0.1          # far too short: the cat falls on the first crossing
wait 4
tap BtNo          # no continue is offered on the first block; this restarts
wait 3
autoplay perfect  # clears stages 1 and 2
wait 40
autoplay off
wait 15
tap BtDialogOpen
wait 1.5
tap CatParts_1
wait 1.5
tap BtPlay
wait 1.5
)");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
    const auto& t = p.trace;
    expectInOrder(t, {{{"ev", "state"}, {"to", "Legal_Terms"}},
                      {{"ev", "tap"}, {"name", "BtAgree"}, {"ok", true}},
                      {{"ev", "state"}, {"to", "Legal_PrivacyPolicy"}},
                      {{"ev", "tap"}, {"name", "BtAgree"}, {"ok", true}},
                      {{"ev", "prefs"}, {"key", "userAgree"}, {"value", 1}},
                      {{"ev", "state"}, {"to", "Wait"}},
                      {{"ev", "landing"}, {"success", false}},
                      {{"ev", "state"}, {"to", "Lose"}},
                      {{"ev", "state"}, {"to", "ContinueDialog"}},
                      {{"ev", "tap"}, {"name", "BtNo"}, {"ok", true}},
                      {{"ev", "landing"}, {"success", true}, {"just", true}},
                      {{"ev", "dialog"}, {"name", "ScoreDetail"}, {"open", true}},
                      {{"ev", "prefs"}, {"key", "userNowStageNo"}, {"value", 2}},
                      {{"ev", "tap"}, {"name", "BtDialogOpen"}, {"ok", true}},
                      {{"ev", "prefs"}, {"key", "userTakeCatNum"}, {"value", 1}},
                      {{"ev", "prefs"}, {"key", "userEquipCatId"}, {"value", 1}},
                      {{"ev", "tap"}, {"name", "CatParts_1"}, {"ok", true}}});
    // The clear dialog's title was drawn for stage 1.
    EXPECT_GE(find(t, {{"ev", "text"}, {"name", "TextStageClear"}, {"text", "STAGE  1  CLEAR!"}}),
              0);
    // A declined continue builds stage 1 again (a click's effects come before its tap line).
    int offer = find(t, {{"ev", "state"}, {"to", "ContinueDialog"}});
    int rebuilt = find(t, {{"ev", "stage"}}, offer);
    ASSERT_GE(rebuilt, 0);
    EXPECT_LT(rebuilt, find(t, {{"ev", "tap"}, {"name", "BtNo"}}, offer));
    EXPECT_EQ(t[static_cast<size_t>(rebuilt)]["no"], 1);
    // What the store holds is what the game last wrote.
    std::map<std::string, int> lastWritten;
    for (const json& e : EventsOf(t, "prefs")) lastWritten[e["key"]] = e["value"];
    EXPECT_EQ(p.stored, lastWritten);
    EXPECT_EQ(p.stored["userAgree"], 1);
    EXPECT_EQ(p.stored["userTakeCatNum"], 1);
    EXPECT_EQ(p.stored["userEquipCatId"], 1);
    EXPECT_GE(p.stored["userNowStageNo"], 3);
    EXPECT_GE(p.stored["userHaveCoinNum"], 0);
    EXPECT_EQ(errorLines(t), 0);
}

TEST(ScriptedPlay, WatchedVideosBuyTheContinueAndDoubleTheReward) {
    GameTest::TempDir dir("watch");
    Played p = play(dir, R"(autoplay perfect
wait 2.6
autoplay miss     # the second crossing falls short
wait 2.5
autoplay off
wait 2
tap BtYes         # watch a video to go on
wait 8
autoplay perfect
wait 8
autoplay off
wait 3
tap BtBonusTap    # watch a video for twice the coins
wait 12
tap BtPlay
wait 2
)",
                    {"--pref", "userAgree=1", "--ads", "watch"});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
    const auto& t = p.trace;
    expectInOrder(t, {{{"ev", "landing"}, {"success", true}},
                      {{"ev", "landing"}, {"success", false}},
                      {{"ev", "state"}, {"to", "ContinueDialog"}},
                      {{"ev", "state"}, {"to", "AdPlay"}},
                      {{"ev", "tap"}, {"name", "BtYes"}, {"ok", true}},
                      {{"ev", "ad"}, {"what", "RewardedVideoReceivedReward"}},
                      {{"ev", "report"}, {"name", "RecieveAdContinueEnd"}},
                      {{"ev", "state"}, {"to", "Wait"}},
                      {{"ev", "landing"}, {"success", true}},
                      {{"ev", "dialog"}, {"name", "ScoreDetail"}, {"open", true}},
                      {{"ev", "report"}, {"name", "RecieveClearDialogClose"}},
                      {{"ev", "tap"}, {"name", "BtBonusTap"}, {"ok", true}},
                      {{"ev", "ad"}, {"what", "RewardedVideoReceivedReward"}},
                      {{"ev", "report"}, {"name", "RecieveAdCoinUpEnd"}},
                      {{"ev", "report"}, {"name", "RecieveClearDialogClose"}}});
    // The continue resumed the attempt: no new layout between the fall and the clear.
    int fall = find(t, {{"ev", "landing"}, {"success", false}});
    int clear = find(t, {{"ev", "dialog"}, {"name", "ScoreDetail"}, {"open", true}});
    int rebuilt = find(t, {{"ev", "stage"}}, fall);
    EXPECT_TRUE(rebuilt < 0 || rebuilt > clear) << "the stage was rebuilt after the continue";
    // Three perfects on stage 1 pay 30 coins; the video doubles them.
    EXPECT_EQ(p.stored["userHaveCoinNum"], 60);
    // Records: the stage clear and the ad impressions and completions are tracked.
    std::vector<std::string> tokens;
    for (const json& r : p.attribution)
        if (r.value("type", "") == "event") tokens.push_back(r["token"]);
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "clr001"), tokens.end());
    EXPECT_GE(std::count(tokens.begin(), tokens.end(), "adimpr"), 2);
    EXPECT_GE(std::count(tokens.begin(), tokens.end(), "adcmpl"), 2);
    std::vector<std::string> events;
    for (const json& r : p.analytics)
        if (r.value("type", "") == "event") events.push_back(r["name"]);
    for (const char* name : {"level_start", "level_end", "post_score", "earn_virtual_currency"})
        EXPECT_NE(std::find(events.begin(), events.end(), name), events.end()) << name;
    EXPECT_EQ(errorLines(t), 0);
}

// Every ad path ends in a defined state when no ad can be had.
TEST(ScriptedPlay, WithoutAdsEveryPathEndsInADefinedState) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {{"nofill", {"--ads", "nofill"}},
                 {"offline", {"--offline"}},
                 {"close-early", {"--ads", "close-early"}},
                 {"play-fail", {"--ads", "play-fail"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTest::TempDir dir(c.name);
        std::vector<std::string> args{"--pref", "userAgree=1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Played p = play(dir, R"(autoplay perfect
wait 2.6
autoplay miss
wait 2.5
autoplay off
wait 2
tap BtYes
wait 8
autoplay perfect
wait 8
autoplay off
wait 3
tap BtBonusTap
wait 12
tap BtPlay
wait 2
autoplay random
wait 60
)",
                        args);
        ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
        const auto& t = p.trace;
        // Time is never left frozen: after every AdPlay the game moves on.
        auto states = EventsOf(t, "state");
        ASSERT_FALSE(states.empty());
        // An ad that opens just before the run ends is measured against its end.
        const double runEnd = t.back().value("t", 0.0);
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i]["to"] != "AdPlay") continue;
            double until = i + 1 < states.size() ? states[i + 1]["t"].get<double>() : runEnd;
            double stuck = until - states[i]["t"].get<double>();
            EXPECT_LT(stuck, 15.0) << "stuck in AdPlay at " << states[i].dump();
        }
        // The game went on playing after the ad paths.
        EXPECT_GE(EventsOf(t, "stage").size(), 2u);
        if (std::string(c.name) == "offline") {
            // No interstitial is shown and the continue offer cannot be taken offline.
            EXPECT_LT(find(t, {{"ev", "ad"}, {"what", "show"}}), 0);
            EXPECT_LT(find(t, {{"ev", "tap"}, {"name", "BtYes"}, {"ok", true}}), 0);
        }
        EXPECT_EQ(errorLines(t), 0);
    }
}

// The ad client's lines name ad units as they are; attribution tokens never show whole.
TEST(ScriptedPlay, LogLinesNameAdUnitsWholeAndMaskTokens) {
    GameTest::TempDir dir("masked");
    Played p =
        play(dir, "autoplay perfect\nwait 40\n", {"--pref", "userAgree=1", "--log-level", "info"});
    ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
    std::vector<std::string> lines;
    for (const json& e : EventsOf(p.trace, "log")) lines.push_back(e.value("text", ""));
    auto anyLine = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // From the shipped configuration; the stage-clear token is sent when stage 1 is cleared.
    for (const char* token : {"localcatroad", "clr001", "adimpr", "adcmpl"}) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(anyLine(token));
    }
    EXPECT_TRUE(anyLine("AdjustClient.TrackEvent(" + MaskSecret("clr001") + ")"));
    EXPECT_TRUE(anyLine("AppToken=" + MaskSecret("localcatroad")));
    EXPECT_TRUE(
        anyLine("MoPubClient.Initialize(MoPubClientConfig(AnyAdUnitId="
                "local-interstitial-stage-clear, InterstitialAdUnitIdList=["
                "local-interstitial-stage-clear, local-interstitial-continue]"));
    EXPECT_TRUE(anyLine("MoPubClient.PreloadInterstitialAd(local-interstitial-continue"));
    EXPECT_TRUE(anyLine("<color=green>InterstitialAd local-interstitial-continue requested"));
    for (const char* unit : {"local-interstitial-stage-clear", "local-interstitial-continue",
                             "local-rewarded-coin-boost", "local-rewarded-continue"}) {
        SCOPED_TRACE(unit);
        EXPECT_FALSE(anyLine(MaskSecret(unit)));
    }
}

// Remote values that show an interstitial after every clear rule only when the fetch could
// reach the network; a fetch made offline fails and the configured defaults (no interstitial
// before stage 10) stay for the whole launch, whatever the network does later.
TEST(ScriptedPlay, RemoteValuesNeedTheNetworkAtTheFetch) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* script;
        bool remoteRules;
    } cases[] = {
        {"online", {}, "autoplay perfect\nwait 40\n", true},
        {"offline from launch",
         {"--offline"},
         "wait 1\nnet online\nautoplay perfect\nwait 40\n",
         false},
        {"offline before the fetch",
         {},
         "net offline\nwait 1\nnet online\nautoplay perfect\nwait 40\n",
         false},
        {"offline after the fetch",
         {},
         "wait 1\nnet offline\nwait 1\nnet online\nautoplay perfect\nwait 40\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTest::TempDir dir("remote");
        const auto remote = dir.Path() / "remote.json";
        std::ofstream(remote)
            << R"({"ad_border_no_interstitial_ads": 0, "ad_border_stage_clear": 1})";
        std::vector<std::string> args{"--pref", "userAgree=1", "--remote-config", remote.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Played p = play(dir, c.script, args);
        ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
        ASSERT_GE(EventsOf(p.trace, "stage").size(), 3u);  // two clears at least
        const bool shown = find(p.trace, {{"ev", "ad"}, {"what", "show"}}) >= 0;
        EXPECT_EQ(shown, c.remoteRules);
        EXPECT_EQ(errorLines(p.trace), 0);
        // Analytics works either way: the level starts reach its record.
        EXPECT_FALSE(p.analytics.empty());
    }
}

}  // namespace
