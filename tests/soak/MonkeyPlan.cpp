#include "MonkeyPlan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"

namespace Soak {
namespace {

using Engine::Random;

bool chance(double p) {
    return Random::Value() < p;
}
template <typename T>
const T& pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Random::Range(0, static_cast<int>(v.size())))];
}
double between(double a, double b) {
    return Random::Range(static_cast<float>(a), static_cast<float>(b));
}

// A script being written, with the simulated time it covers so far.
class ScriptWriter {
  public:
    void Wait(double s) {
        s = std::round(s * 1000) / 1000;  // as written, so the time adds up as the game reads it
        if (s <= 0) return;
        out += fmt::format("wait {:.3f}\n", s);
        t += s;
    }
    void Tap(const std::string& name) { out += "tap " + name + "\n"; }
    void Line(const std::string& line) { out += line + "\n"; }
    // Every press gets its release: a finger left down forever is a choice, not a fault.
    void Hold(double s) {
        s = std::round(s * 1000) / 1000;
        out += fmt::format("hold {:.3f}\n", s);
        t += s;
    }
    double Time() const { return t; }
    const std::string& Text() const { return out; }

  private:
    std::string out;
    double t = 0;
};

const std::vector<std::string> AD_MODES = {"fill",  "fill",        "nofill",   "watch",
                                           "watch", "close-early", "play-fail"};
const std::vector<std::string> BOT_MODES = {"perfect", "hit", "miss", "random", "random"};

// Button sequences that reach the deeper screens, as a person would walk through them.
void macro(ScriptWriter& w) {
    switch (Random::Range(0, 7)) {
        case 0: {  // settings: unfold, switches, documents, page through, close, fold
            w.Tap("rectBtSetting");
            w.Wait(between(0.1, 0.6));
            if (chance(0.5)) w.Tap(chance(0.5) ? "rectBtSound" : "rectBtVib");
            w.Wait(between(0, 0.3));
            w.Tap(chance(0.7) ? "rectBtInfor" : "rectBtLicense");
            w.Wait(between(0.2, 1.0));
            for (int i = Random::Range(0, 4); i > 0; --i) {
                w.Tap("UpperButton_" + std::to_string(Random::Range(0, 4)));
                w.Wait(between(0, 0.3));
                w.Tap(chance(0.7) ? "BtInforPageDown" : "BtInforPageUp");
                w.Wait(between(0, 0.3));
            }
            w.Tap("BtClose");
            w.Wait(between(0.1, 0.6));
            w.Tap("rectBtSetting");
            break;
        }
        case 1: {  // the cat collection: open, tap some cats, play
            w.Tap("BtDialogOpen");
            w.Wait(between(0.1, 0.8));
            for (int i = Random::Range(1, 5); i > 0; --i) {
                w.Tap("CatParts_" + std::to_string(Random::Range(0, 12)));
                w.Wait(between(0, 0.7));
            }
            // Cats are sold in order: a sweep buys as many as the purse allows.
            if (chance(0.4))
                for (int id = 1; id < 12; ++id) {
                    w.Tap("CatParts_" + std::to_string(id));
                    w.Wait(between(0.05, 0.8));
                }
            w.Tap("BtPlay");
            break;
        }
        case 2:  // the how-to-play panel
            w.Tap("RectBtHelp");
            w.Wait(between(0, 1.0));
            w.Tap("RectBtHelp");
            break;
        case 3:  // the result dialog: the coin boost, then play
            w.Tap("BtBonusTap");
            w.Wait(between(0, 2.0));
            w.Tap("BtBonusTap");
            w.Wait(between(0, 1.0));
            w.Tap("BtPlay");
            break;
        case 4:  // the continue dialog
            w.Tap(chance(0.5) ? "BtYes" : "BtNo");
            w.Wait(between(0, 1.6));
            w.Tap(chance(0.3) ? "BtYes" : "BtNo");
            break;
        case 5:  // the legal pages
            for (int i = Random::Range(0, 4); i > 0; --i) {
                w.Tap(chance(0.6) ? "BtLegalPageDown" : "BtLegalPageUp");
                w.Wait(between(0, 0.2));
            }
            w.Tap("BtAgree");
            w.Wait(between(0, 0.8));
            w.Tap("BtAgree");
            break;
        default:  // two screens at once: what a double tap across the footer does
            w.Tap(pick(std::vector<std::string>{"BtDialogOpen", "rectBtSetting", "RectBtHelp"}));
            w.Tap(pick(std::vector<std::string>{"BtDialogOpen", "rectBtSetting", "RectBtHelp"}));
            w.Wait(between(0, 0.5));
            w.Tap("BtPlay");
            w.Tap("rectBtSetting");
            break;
    }
}

std::string makeScript(double seconds, bool& offline) {
    ScriptWriter w;
    const std::vector<std::string>& names = ButtonNames();
    while (w.Time() < seconds) {
        const int r = Random::Range(0, 100);
        if (r < 30) {
            w.Wait(between(0.1, 4.0));
        } else if (r < 45) {  // a burst of random taps
            // Now and then frantic: many taps a frame apart, and double taps.
            const bool frantic = chance(0.15);
            for (int i = frantic ? Random::Range(10, 30) : Random::Range(1, 6); i > 0; --i) {
                const std::string& name = pick(names);
                w.Tap(name);
                if (chance(0.2)) w.Tap(name);
                w.Wait(chance(0.5) ? 0 : frantic ? 1.0 / 45 : between(0.02, 0.4));
            }
        } else if (r < 57) {
            macro(w);
        } else if (r < 68) {  // what moves the game on when the bot does not
            w.Tap(chance(0.6) ? "BtPlay" : chance(0.5) ? "BtNo" : "BtAgree");
        } else if (r < 75) {
            w.Hold(between(0.03, 2.0));
        } else if (r < 79) {  // quick fingers: press, a frame or a few, release; or two presses
            w.Line("press");
            if (chance(0.3)) w.Line("press");
            w.Wait(chance(0.5) ? 0 : between(0.02, 0.5));
            w.Line("release");
            if (chance(0.2)) w.Line("release");
        } else if (r < 84) {
            offline = !offline;
            w.Line(offline ? "net offline" : "net online");
        } else if (r < 89) {
            w.Line("ads " + pick(AD_MODES));
        } else if (r < 96) {
            w.Line("autoplay " + pick(BOT_MODES));
        } else {
            w.Line("autoplay off");
        }
    }
    if (chance(0.1)) w.Line("quit");
    return w.Text();
}

}  // namespace

const std::vector<std::string>& ButtonNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            // result dialog, continue dialog (game/scene/screens/)
            "BtBonusTap", "BtPlay", "BtYes", "BtNo",
            // cat collection, settings, information panel, tutorial, legal (game/scene/screens/)
            "BtDialogOpen", "rectBtSetting", "rectBtSound", "rectBtVib", "rectBtInfor",
            "rectBtLicense", "BtClose", "BtInforPageUp", "BtInforPageDown", "RectBtHelp", "BtAgree",
            "BtLegalPageUp", "BtLegalPageDown"};
        for (int i = 0; i < 12; ++i) n.push_back("CatParts_" + std::to_string(i));
        for (int i = 0; i < 4; ++i) n.push_back("UpperButton_" + std::to_string(i));
        return n;
    }();
    return names;
}

bool NeverShown(const std::string& name) {
    return name == "rectBtLicense";
}

SessionPlan MakeSession(uint64_t seed, const PlanSettings& s) {
    Random::InitState(seed);
    SessionPlan plan;
    plan.seed = seed;
    const int runs = Random::Range(s.minRuns, s.maxRuns + 1);
    for (int i = 0; i < runs; ++i) {
        RunPlan run;
        run.seed = static_cast<uint64_t>(Random::Range(1, 1 << 30));
        run.seconds = std::round(between(s.minSeconds, s.maxSeconds));
        run.options = {"--autoplay", pick(BOT_MODES), "--ads", pick(AD_MODES)};
        if (chance(0.2)) run.options.insert(run.options.end(), {"--lang", "ja"});
        if (!s.remoteConfigPath.empty() && chance(0.4))
            run.options.insert(run.options.end(), {"--remote-config", s.remoteConfigPath});
        run.offlineAtStart = chance(0.15);
        if (run.offlineAtStart) run.options.push_back("--offline");

        if (i == 0) {
            // Where the player stands when the session starts: a fresh install, or further on.
            if (chance(0.5)) run.prefs.push_back({"userAgree", 1});
            if (chance(0.3))
                run.prefs.push_back(
                    {"userNowStageNo", pick(std::vector<int32_t>{2, 11, 500, 998, 999, 1000})});
            if (chance(0.4))
                run.prefs.push_back(
                    {"userHaveCoinNum", pick(std::vector<int32_t>{50, 300, 5000, 100000})});
            if (chance(s.hostileChance)) {
                // Values only an edited file could hold: the extremes of every key.
                const std::vector<std::pair<std::string, int32_t>> hostile = {
                    {"userNowStageNo", 0},
                    {"userNowStageNo", -7},
                    {"userNowStageNo", 1001},
                    {"userNowStageNo", INT32_MAX},
                    {"userNowStageNo", INT32_MIN},
                    {"userHaveCoinNum", -50},
                    {"userHaveCoinNum", INT32_MAX - 5},
                    {"userHaveCoinNum", INT32_MAX},
                    {"userHaveCoinNum", INT32_MIN},
                    {"userTakeCatNum", -3},
                    {"userTakeCatNum", 40},
                    {"userTakeCatNum", INT32_MAX},
                    {"userTakeCatNum", INT32_MIN},
                    {"userEquipCatId", 50},
                    {"userEquipCatId", -2},
                    {"userEquipCatId", INT32_MAX},
                    {"userEquipCatId", INT32_MIN},
                    {"userBestScorePt", INT32_MAX},
                    {"userBestScorePt", INT32_MIN},
                    {"userSoundSettingState", 7},
                    {"userSoundSettingState", INT32_MIN},
                    {"userVibSettingState", -1},
                    {"userVibSettingState", INT32_MAX},
                    {"userAgree", 2},
                    {"userAgree", INT32_MIN}};
                run.prefs.push_back(pick(hostile));
                plan.hostile = true;
            }
        } else {
            // A hostile session also meets a hostile data folder now and then.
            if (plan.hostile && chance(0.35)) {
                switch (Random::Range(0, 6)) {
                    case 0:
                        run.plant = RecordPlant::AnalyticsLink;
                        break;
                    case 1:
                        run.plant = RecordPlant::AttributionLink;
                        break;
                    case 2:
                        run.plant = RecordPlant::AnalyticsFifo;
                        break;
                    case 3:
                        run.plant = RecordPlant::AttributionFifo;
                        break;
                    case 4:
                        run.tamper = StoreTamper::Fifo;
                        break;
                    default:
                        run.folderHeld = true;
                        break;
                }
            }
            if (!run.folderHeld && chance(s.killChance)) run.killAfterWall = between(0.05, 1.5);
            if (run.tamper == StoreTamper::None && chance(s.tamperChance))
                run.tamper = chance(0.5) ? StoreTamper::Garbage : StoreTamper::BadSum;
        }
        bool offline = run.offlineAtStart;
        run.script = makeScript(run.seconds, offline);
        run.hostileStore = plan.hostile;
        plan.runs.push_back(std::move(run));
    }
    return plan;
}

}  // namespace Soak
