/*
 * Turns a JSON-lines trace into a list of failures, some counts and the expected store contents.
 * ReadTrace parses the lines, and CheckTrace feeds them in order to one Checker, which mirrors the
 * game's state, coins, score, stage, HUD texts and store. Some rules are judged as an event
 * arrives. Those that compare saves or HUD texts with the game's values wait at least until the
 * frame number changes, because a save may precede the event it belongs to. End closes the last
 * frame and judges what is still open, so it must run once, after the last Event.
 */
#include "TraceCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

namespace Soak {
namespace {

using nlohmann::json;

// States in which the game waits on the player (or on nothing): no time limit.
const std::set<std::string> RESTING = {"Wait",           "ContinueDialog", "CatSelectDialog",
                                       "SettingsDialog", "Legal_Terms",    "Legal_PrivacyPolicy"};

// What the pools write when they run dry, whatever the level.
const char* const POOL_LINES[] = {"橋Objectがありません", "コインObjectがありません",
                                  "使用可能なBlockPerfectエフェクトがありませんでした",
                                  "使えるCntupScoreObjがNullです"};

// What only moves on the game clock, which stands still while an ad is up.
const std::set<std::string> FROZEN_DURING_ADS = {"state", "landing", "score",
                                                 "coins", "road",    "stage"};

// A picked-up coin's flight to the counter (0.9 s), and a margin.
constexpr double COIN_FLIGHT_SECONDS = 1.5;

// What a key absent from the store counts as: an empty store reads as stage 1, 0 coins and no
// agreement.
const StoreValues DEFAULTS = {{"userHaveCoinNum", 0},       {"userTakeCatNum", 0},
                              {"userEquipCatId", 0},        {"userBestScorePt", 0},
                              {"userSoundSettingState", 1}, {"userVibSettingState", 1},
                              {"userNowStageNo", 1},        {"userAgree", 0}};
// Also where the next-stage text stops: on stage 1000 it must still show 1000.
constexpr int32_t STAGE_MAX = 1000;
constexpr int32_t LAST_CAT_ID = 11;

// A missing key is read without being inserted, so storeAfter holds just the keys the launch found
// or saved. A key without a default reads as 0.
int32_t valueOf(const StoreValues& s, const std::string& key) {
    if (auto it = s.find(key); it != s.end()) return it->second;
    auto d = DEFAULTS.find(key);
    return d == DEFAULTS.end() ? 0 : d->second;
}

// Good for one trace, since what it learns carries over from event to event. It keeps references
// to the expectation and the report, so both must outlive it.
class Checker {
  public:
    Checker(const RunExpect& e, TraceReport& r) : expect(e), report(r) { store = e.storeBefore; }

    void Event(const json& ev) {
        const int64_t frame = ev.value("frame", int64_t{0});
        const double t = ev.value("t", 0.0);
        // The old frame is closed first, while frameNow, frameT and the mirrored values still
        // describe it.
        if (frame != frameNow) {
            endFrame();
            frameNow = frame;
        }
        // Must precede the handlers: a state event restarts the clock, and the overlong stay it
        // ends would go unnoticed. PlayerMove entered at 1.9 and left at 13.0 is judged here as
        // 11.1 s.
        checkBounded(t, frame);
        frameT = t;
        const std::string name = ev.value("ev", "");
        if (name == "text") texts[ev.value("name", "")] = ev.value("text", "");
        // The ad counts as up until its RecieveAd report has been handled, so within a frame that
        // report must come before the state change that follows from it.
        if (adShowingSince && FROZEN_DURING_ADS.count(name))
            fail(t, frame,
                 fmt::format("{} event while the ad shown at t={:.3f} is up: game time must "
                             "stand still",
                             name, *adShowingSince));
        if (name == "state")
            onState(ev.value("to", ""), t);
        else if (name == "report")
            onReport(ev.value("name", ""), t);
        else if (name == "dialog")
            onDialog(ev, t);
        else if (name == "stage")
            onStage(ev, frame, t);
        else if (name == "coins")
            onCoins(ev.value("have", int64_t{0}), t, frame);
        else if (name == "score")
            onScore(ev.value("now", int64_t{0}), t, frame);
        else if (name == "prefs")
            onPrefs(ev.value("key", ""), ev.value("value", int64_t{0}), t, frame);
        else if (name == "log")
            onLog(ev.value("level", ""), ev.value("text", ""), t, frame);
        else if (name == "tap" && ev.value("ok", false))
            ++report.tapsOk[ev.value("name", "")];
        else if (name == "ad" && ev.value("what", "") == "show") {
            ++report.adsShown;
            adShowingSince = t;
        } else if (name == "landing")
            ++report.landings;
        else if (name == "attribution")
            ++report.attributionEvents;
        if (name == "analytics") ++report.analyticsEvents;
        // A level_end whose success is anything but "cleared", or is missing, counts as a fall.
        if (name == "analytics" && ev.value("name", "") == "level_end") {
            const json params = ev.value("params", json::object());
            if (params.value("success", "") == "cleared")
                ++report.clears;
            else
                ++report.falls;
        }
    }

    void End() {
        // A killed launch stops mid-frame: its last frame cannot be judged.
        if (expect.complete) endFrame();
        // Catches a state that no later event ended, in a killed launch too. Frame -1 leaves the
        // frame out of the message.
        checkBounded(expect.endTime, -1);
        // The coin deadline may fall after the last event, so the counter gets another look at the
        // end time. If it was already judged, no deadline is left and this does nothing.
        if (expect.complete) checkCoinCounter(expect.endTime);
        if (expect.complete && startStage && expect.endTime >= 2.0 && !expect.hostileStore) {
            // Uses the stage and agreement as they stood at the first stage build; an agreement
            // saved later does not change whether the pages were due.
            const bool legalDue = *startStage == 1 && startAgree == 0;
            if (legalDue != sawLegal)
                fail(expect.endTime, -1,
                     fmt::format("legal pages {} although the store held stage {} and agreement {}",
                                 sawLegal ? "shown" : "not shown", *startStage, startAgree));
        }
        report.storeAfter = store;
    }

  private:
    void fail(double t, int64_t frame, const std::string& what) {
        report.failures.push_back(frame >= 0 ? fmt::format("t={:.3f} frame {}: {}", t, frame, what)
                                             : fmt::format("t={:.3f}: {}", t, what));
    }

    // While this holds no limit applies, but the clock is not stopped. Whatever ends a rest
    // without a state change must therefore call restartClock.
    bool resting() const {
        if (RESTING.count(state)) return true;
        // The clear sequence holds CameraMove until the result dialog answers, and the
        // coin-boost video's answer hands back to that dialog while the state stays AdPlay.
        if (state == "CameraMove" && resultOpen) return true;
        // Before the answer the state and the open dialog look just the same, yet the AdPlay limit
        // must still hold, hence the extra flag.
        if (state == "AdPlay" && resultOpen && coinUpAnswered) return true;
        return false;
    }

    void checkBounded(double t, int64_t frame) {
        if (resting()) return;
        const double held = t - boundedSince;
        double& longest = report.longestBounded[state];
        longest = std::max(longest, held);
        auto lim = expect.limits.seconds.find(state);
        // A state without an entry is still bounded, at 6 s.
        const double limit = lim == expect.limits.seconds.end() ? 6.0 : lim->second;
        // One failure per stay, however many events follow; the longest time above goes on
        // growing.
        if (held > limit && !stuckReported) {
            stuckReported = true;
            fail(t, frame,
                 fmt::format("stuck in {} for {:.2f} s since t={:.3f} (limit {:.1f} s)", state,
                             held, boundedSince, limit));
        }
    }
    void restartClock(double t) {
        boundedSince = t;
        stuckReported = false;
    }

    void onState(const std::string& to, double t) {
        state = to;
        // An answer belongs to the stay it arrived in. Left set, it would let a later AdPlay rest
        // before its own answer.
        coinUpAnswered = false;
        restartClock(t);
        if (to == "Legal_Terms") sawLegal = true;
    }
    void onReport(const std::string& name, double t) {
        if (name.rfind("RecieveAd", 0) == 0) adShowingSince.reset();
        if (name == "RecieveAdCoinUpEnd" || name == "RecieveAdCoinUpRetire") coinUpAnswered = true;
        // Time spent on the dialog must not count: opened at 4.5 and closed at 6.0, the limit runs
        // from 6.0.
        if (name == "RecieveClearDialogClose") {
            coinUpAnswered = false;
            restartClock(t);
        }
    }
    void onDialog(const json& ev, double t) {
        if (ev.value("name", "") != "ScoreDetail") return;
        resultOpen = ev.value("open", false);
        if (!resultOpen) restartClock(t);
    }
    void onStage(const json& ev, int64_t frame, double t) {
        ++report.attempts;
        const int64_t no = ev.value("no", int64_t{0});
        lastStageNo = no;
        stageBuilt = true;
        // Saves seen before the first build are already in the store, so values from the command
        // line take part in these comparisons.
        if (!startStage) {
            startStage = no;
            startAgree = valueOf(store, "userAgree");
            const int32_t stored = valueOf(store, "userNowStageNo");
            if (!expect.hostileStore && no != stored)
                fail(t, frame, fmt::format("first stage is {} but the store held {}", no, stored));
        }
        if (!expect.hostileStore && (no < 1 || no > STAGE_MAX))
            fail(t, frame, fmt::format("stage number {} out of 1..{}", no, STAGE_MAX));
    }
    void onCoins(int64_t have, double t, int64_t frame) {
        // The first value must match the store as it stands by now. Later ones are only checked
        // for sign here; settleFrame compares the saves with them.
        if (!coins) {
            const int32_t stored = valueOf(store, "userHaveCoinNum");
            if (!expect.hostileStore && have != stored)
                fail(t, frame,
                     fmt::format("coins at start are {} but the store held {}", have, stored));
        }
        coins = have;
        // A further change moves the deadline: coins at 2.0 and again at 3.0 put it at 4.5, so a
        // run of pickups is judged after the last one.
        coinsShownBy = t + COIN_FLIGHT_SECONDS;
        if (have < 0 && !expect.hostileStore)
            fail(t, frame, fmt::format("coins went negative: {}", have));
    }
    void onScore(int64_t now, double t, int64_t frame) {
        score = now;
        scoreChanged = true;
        if (now < 0 && !expect.hostileStore)
            fail(t, frame, fmt::format("score went negative: {}", now));
    }

    void onPrefs(const std::string& key, int64_t value, double t, int64_t frame) {
        // Read before the overwrite, because the best-score and cat checks need the previous
        // value.
        const int32_t before = valueOf(store, key);
        store[key] = static_cast<int32_t>(value);
        // Values handed in on the command line are written before the game runs.
        if (!startStage) return;
        if (key == "userTakeCatNum") ++report.purchases;
        // On a hostile store the saves are still applied and purchases counted, but nothing is
        // judged or queued.
        if (expect.hostileStore) return;
        auto bad = [&](const std::string& why) {
            fail(t, frame, fmt::format("saved {} = {}: {}", key, value, why));
        };
        if (key == "userHaveCoinNum" && value < 0) bad("negative coins");
        if (key == "userNowStageNo" && (value < 1 || value > STAGE_MAX)) bad("stage out of range");
        if (key == "userBestScorePt" && value <= before)
            bad(fmt::format("not above the stored best {}", before));
        // With 3 stored, 4 passes while 3 and 5 fail; after 11 nothing more can be bought.
        if (key == "userTakeCatNum" && (value != before + 1 || value > LAST_CAT_ID))
            bad(fmt::format("cats are bought in order; the last one bought was {}", before));
        // Reads the store as updated so far, so a purchase must be saved before the new cat is
        // equipped.
        if (key == "userEquipCatId" && (value < 0 || value > valueOf(store, "userTakeCatNum")))
            bad("not an owned cat");
        if ((key == "userSoundSettingState" || key == "userVibSettingState" ||
             key == "userAgree") &&
            value != 0 && value != 1)
            bad("a switch is 0 or 1");
        if (key == "userAgree" && value != 1) bad("only an agreement is ever saved");
        pending.push_back({key, value, t});
    }

    // What a save wrote must be what the game holds once that frame is over.
    void settleFrame() {
        // Saving 7 and then reporting 7 coins in the same frame passes, as the comparison uses the
        // frame's final value. Two different coin saves in one frame cannot both match it.
        for (const Pending& p : pending) {
            // Stays empty for keys the checker has no game value for, and for coins before the
            // first coins event; those saves are not compared.
            std::optional<int64_t> held;
            if (p.key == "userHaveCoinNum") held = coins;
            if (p.key == "userBestScorePt") held = score;
            if (p.key == "userNowStageNo" && stageBuilt) held = lastStageNo;
            if (p.key == "userNowStageNo" && !stageBuilt)
                fail(p.t, frameNow, "the stage number was saved without a stage being built");
            if (held && *held != p.value)
                fail(p.t, frameNow,
                     fmt::format("saved {} = {} while the game holds {}", p.key, p.value, *held));
        }
        pending.clear();
    }

    // The HUD shows what the game holds once the frame that changed it is over.
    void checkShown(const char* textName, int64_t value, const char* what) {
        auto it = texts.find(textName);
        // A text the trace has not set yet cannot be judged and passes.
        if (it == texts.end() || expect.hostileStore) return;
        if (it->second != std::to_string(value))
            fail(frameT, frameNow,
                 fmt::format("{} shows \"{}\" while the game holds {} {}", textName, it->second,
                             what, value));
    }

    // A picked-up coin flies to the counter before the counter counts it; other changes
    // show at once. The flight stands still while an ad is up.
    void checkCoinCounter(double t) {
        if (!coinsShownBy || t < *coinsShownBy) return;
        if (adShowingSince || state == "AdPlay") {
            // The flight time left is not tracked, so the full allowance is given again: a look at
            // 9.0 during an ad moves the deadline to 10.5.
            coinsShownBy = t + COIN_FLIGHT_SECONDS;
            return;
        }
        // Clearing the deadline makes this one judgement per change, so a wrong counter is not
        // reported again for later frames.
        coinsShownBy.reset();
        checkShown("textCoinCnt", coins.value_or(0), "coins");
    }

    void endFrame() {
        settleFrame();
        checkCoinCounter(frameT);
        if (stageBuilt) {
            checkShown("textNowStageNo", lastStageNo, "stage");
            checkShown("textNextStageNo", std::min<int64_t>(lastStageNo + 1, STAGE_MAX),
                       "next stage");
        }
        if (scoreChanged) checkShown("textScore", score, "score");
        // Reset last, since settleFrame and the checks above need to know what happened in this
        // frame.
        stageBuilt = scoreChanged = false;
    }

    void onLog(const std::string& level, const std::string& text, double t, int64_t frame) {
        // Tested before the level and the allowed errors, so a dry pool fails even as a warning
        // and a scenario cannot excuse it.
        for (const char* pool : POOL_LINES)
            if (text.find(pool) != std::string::npos) {
                fail(t, frame, "pool exhausted: " + text);
                return;
            }
        if (level != "error") return;
        // Matches by substring, so an empty entry would allow every error line.
        for (const std::string& allowed : expect.allowedErrors)
            if (text.find(allowed) != std::string::npos) return;
        fail(t, frame, "error line: " + text);
    }

    struct Pending {
        std::string key;
        int64_t value;
        double t;
    };

    const RunExpect& expect;
    TraceReport& report;
    StoreValues store;

    std::string state = "None";
    double boundedSince = 0;
    bool stuckReported = false;
    bool resultOpen = false;
    bool coinUpAnswered = false;

    std::optional<double> adShowingSince;  // an ad is up and has not answered yet

    std::optional<int64_t> startStage;
    int32_t startAgree = 0;
    bool sawLegal = false;
    std::optional<int64_t> coins;
    int64_t score = 0;
    int64_t lastStageNo = 0;

    std::vector<Pending> pending;
    int64_t frameNow = -1;
    double frameT = 0;
    bool stageBuilt = false, scoreChanged = false;
    std::optional<double> coinsShownBy;  // the counter must have caught up by then
    std::map<std::string, std::string> texts;
};

}  // namespace

// On failure error is set and the events parsed so far are still returned. On success error is
// left untouched, so pass it in empty to tell the two apart.
std::vector<json> ReadTrace(const std::string& path, bool tornTailAllowed, std::string& error) {
    std::vector<json> events;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no trace at " + path;
        return events;
    }
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        // With exceptions turned off, broken JSON gives a discarded value instead of a throw.
        json ev = json::parse(line, nullptr, false);
        if (ev.is_discarded() || !ev.is_object()) {
            // Nothing left to read makes this the last line. A broken line further up is an error
            // even when a torn tail is allowed.
            if (tornTailAllowed && in.peek() == std::char_traits<char>::eof()) break;
            error = fmt::format("trace line {} is not a JSON object", lineNo);
            return events;
        }
        events.push_back(std::move(ev));
    }
    return events;
}

TraceReport CheckTrace(const std::vector<json>& events, const RunExpect& expect) {
    TraceReport report;
    Checker c(expect, report);
    // An empty trace is no automatic pass: with the default limits, a launch that ends after 2 s
    // is then reported as stuck in None.
    for (const json& ev : events) c.Event(ev);
    c.End();
    return report;
}

}  // namespace Soak
