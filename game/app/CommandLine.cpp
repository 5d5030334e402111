/*
 * Turns the arguments into an options record or an error text, and builds the help text.
 * ParseCommandLine reads from left to right, checks values with the small helpers and stops at the
 * first bad one; rules that span several options are tested after the loop. The mode lists feed
 * both the checks and the help, so the two change together. After an error the options may be
 * incomplete, so a caller has to look at the error first.
 */
#include "game/app/CommandLine.h"

#include "engine/platform/headless/Script.h"
#include "engine/prefs/DataDirectory.h"
#include "game/app/DataDir.h"

#include <fmt/format.h>
#include <cctype>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// The words are matched exactly, case included. The comments on AppOptions in the header repeat
// these lists and have to follow a change here.
const char* const AUTOPLAY_MODES[] = {"perfect", "hit", "miss", "random"};
const char* const AD_MODES[] = {"fill", "nofill", "watch", "close-early", "play-fail"};
const char* const LOG_LEVELS[] = {"info", "warning", "error"};

// The array length is deduced, so a new entry needs no count. The string_view on the left makes
// this a comparison of characters, not of pointers.
template <size_t N>
bool oneOf(std::string_view v, const char* const (&list)[N]) {
    for (const char* s : list)
        if (v == s) return true;
    return false;
}

// Puts the bar before each entry but the first, so LOG_LEVELS gives info|warning|error.
template <size_t N>
std::string joined(const char* const (&list)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += fmt::format("{}{}", i ? "|" : "", list[i]);
    return out;
}

// The whole text has to be a number that fits T: 12x leaves a rest, 99999999999 overflows an
// int32_t, and a leading plus or space is refused. A minus sign is read only for signed types, so
// --seed -1 fails while --pref A=-1 works.
template <typename T>
bool parseInt(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// from_chars also reads inf and nan, so the finite test is needed beside the range test. Zero
// passes here, and --seconds excludes it separately.
bool parseSeconds(std::string_view s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

// Accepts 1 to 64 letters, digits or underscores. The cast keeps isalnum defined for bytes that
// are negative as a plain char.
bool validKey(std::string_view k) {
    if (k.empty() || k.size() > 64) return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// The data folder a plain launch uses, as it resolves on this machine.
std::string DefaultDataFolderText() {
    const std::filesystem::path dir = Engine::DataDirectory::Resolve(DataDir::APP_NAME, "");
    // When no folder can be resolved, these words stand in for the path, so the help line still
    // reads sensibly.
    return dir.empty() ? std::string("the data folder") : dir.string();
}

}  // namespace

// The arguments fill the braces by position, so their order has to follow the text: autoplay
// modes, ad modes, log levels, longest wait, script size, data folder. A literal brace in the text
// would have to be doubled.
std::string CommandLineHelp() {
    return fmt::format(
        "usage: catroad [options]\n"
        "\n"
        "Runs the game in a window, or with --headless as a simulator on a fixed 1/45 s\n"
        "step with no window and no sound device.\n"
        "\n"
        "  --headless               run without a window\n"
        "  --data-dir DIR           saved progress, analytics and attribution records\n"
        "                           (default: $XDG_DATA_HOME/catroad or ~/.local/share/catroad)\n"
        "  --seed N                 seed of the random generator\n"
        "  --script FILE            input script ('-' = stdin), commands below\n"
        "  --trace FILE             JSON Lines trace ('-' = stdout)\n"
        "  --record FILE            record the run for --replay (the window always keeps\n"
        "                           its last run, see below)\n"
        "  --replay FILE            play a recorded run back headless: its seed, frame\n"
        "                           times, input, network states and service answers\n"
        "                           (with --trace to see it; progress goes to a new\n"
        "                           temporary folder unless --data-dir names an empty one)\n"
        "  --seconds S              stop after S seconds of simulated time (default: when\n"
        "                           the script ends; 60 s when there is no script)\n"
        "  --autoplay MODE          a bot plays: {}\n"
        "  --lang CODE              system language, e.g. ja or en\n"
        "  --country CC             locale country, e.g. JP\n"
        "  --offline                the network is not reachable (headless runs are\n"
        "                           otherwise online, whatever the machine's network)\n"
        "  --ads MODE               local ad network behaviour: {}\n"
        "  --remote-config FILE     remote configuration values (JSON)\n"
        "  --pref KEY=VALUE         store an integer before the game starts (repeatable)\n"
        "  --log-level LEVEL        show log lines from LEVEL up: {}\n"
        "  --resources DIR          read the game's resources from DIR\n"
        "  --screenshot FILE --at S write a PNG of the frame at S seconds (window only;\n"
        "                           repeatable)\n"
        "  --size WxH               window size in pixels\n"
        "  --fullscreen             start in full screen (F11 toggles)\n"
        "  --help                   this text\n"
        "\n"
        "Script commands (one per line, '#' starts a comment):\n"
        "  wait S | press | release | hold S | tap NAME | net online|offline\n"
        "  ads MODE | autoplay MODE|off | quit\n"
        "  (S from 0 to {} seconds; a script is a file of at most {} bytes, or '-')\n"
        "\n"
        "--trace and --record may not name a file inside the data folder.\n"
        "\n"
        "The window keeps its last run's record and log for a bug report, in\n"
        "  {}/last-run.replay and last-run.log\n"
        "(the run before as last-run.1.replay and last-run.1.log); --replay plays a\n"
        "record back.\n",
        joined(AUTOPLAY_MODES), joined(AD_MODES), joined(LOG_LEVELS),
        Engine::ScriptSyntax::MAX_SECONDS, Engine::ScriptSyntax::MAX_SCRIPT_BYTES,
        DefaultDataFolderText());
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CommandLineResult r;
    AppOptions& o = r.options;
    // The file of a --screenshot that still waits for its --at.
    std::optional<std::string> pendingShot;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. An argument that starts with a dash is taken too, which is how '-' can name
        // stdin or stdout.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                r.error = fmt::format("{} needs a value", a);
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Returns a copy of the result with the error already set, so a branch can report and
        // leave in one statement.
        auto bad = [&](std::string_view v, const std::string& why) {
            r.error = fmt::format("{}: '{}' {}", a, v, why);
            return r;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "is not a folder");
            // The options own copies of the text; v is only a view into argv.
            o.dataDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            // Parsed into a local first, so the optional is set only by a valid number and 0
            // remains a seed that was given.
            uint64_t s = 0;
            if (!parseInt(v, s)) return bad(v, "is not a non-negative integer");
            o.seed = s;
        } else if (a == "--script") {
            if (!value(v)) return r;
            o.scriptPath = v;
        } else if (a == "--trace") {
            if (!value(v)) return r;
            o.tracePath = v;
        } else if (a == "--record") {
            if (!value(v)) return r;
            // A record needs a real file, so '-' is refused here although --script and --trace
            // accept it.
            if (v.empty() || v == "-") return bad(v, "is not a file");
            o.recordPath = v;
        } else if (a == "--replay") {
            if (!value(v)) return r;
            if (v.empty()) return bad(v, "is not a file");
            o.replayPath = v;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!parseSeconds(v, s) || s <= 0) return bad(v, "is not a positive number of seconds");
            o.seconds = s;
        } else if (a == "--autoplay") {
            if (!value(v)) return r;
            if (!oneOf(v, AUTOPLAY_MODES))
                return bad(v, fmt::format("is not one of {}", joined(AUTOPLAY_MODES)));
            o.autoplay = v;
        } else if (a == "--lang") {
            if (!value(v)) return r;
            if (v.empty() || v.size() > 8) return bad(v, "is not a language code");
            o.lang = v;
        } else if (a == "--country") {
            if (!value(v)) return r;
            // Only the length is tested; letter case is kept as typed.
            if (v.size() != 2) return bad(v, "is not a two-letter country code");
            o.country = v;
        } else if (a == "--ads") {
            if (!value(v)) return r;
            if (!oneOf(v, AD_MODES))
                return bad(v, fmt::format("is not one of {}", joined(AD_MODES)));
            o.ads = v;
        } else if (a == "--remote-config") {
            if (!value(v)) return r;
            o.remoteConfig = v;
        } else if (a == "--pref") {
            if (!value(v)) return r;
            // The key ends at the first equals sign: COIN=5 gives COIN and 5, while A=B=5 leaves
            // B=5, which is not an integer. Repeated keys are all kept, in the order given.
            size_t eq = v.find('=');
            int32_t n = 0;
            if (eq == std::string_view::npos || !validKey(v.substr(0, eq)) ||
                !parseInt(v.substr(eq + 1), n))
                return bad(v, "is not KEY=INTEGER");
            o.prefs.emplace_back(std::string(v.substr(0, eq)), n);
        } else if (a == "--log-level") {
            if (!value(v)) return r;
            if (!oneOf(v, LOG_LEVELS))
                return bad(v, fmt::format("is not one of {}", joined(LOG_LEVELS)));
            o.logLevel = v;
        } else if (a == "--resources") {
            if (!value(v)) return r;
            o.resources = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            // Each --screenshot has to be closed by its own --at before the next one, otherwise
            // the first file would be lost.
            if (pendingShot) return bad(v, "follows a --screenshot without --at");
            pendingShot = std::string(v);
        } else if (a == "--at") {
            if (!value(v)) return r;
            double s = 0;
            if (!pendingShot) return bad(v, "has no --screenshot before it");
            if (!parseSeconds(v, s)) return bad(v, "is not a number of seconds");
            // For example, --screenshot a.png --at 2 stores a.png with 2.0. The reset then lets
            // another pair follow and makes a second --at in a row an error.
            o.screenshots.emplace_back(*pendingShot, s);
            pendingShot.reset();
        } else if (a == "--size") {
            if (!value(v)) return r;
            size_t x = v.find('x');
            // 540x960 splits at index 3 into 540 and 960. Width has to lie from 90 to 8192 and
            // height from 160 to 8192, both ends included.
            if (x == std::string_view::npos || !parseInt(v.substr(0, x), o.width) ||
                !parseInt(v.substr(x + 1), o.height) || o.width < 90 || o.height < 160 ||
                o.width > 8192 || o.height > 8192)
                return bad(v, "is not a size like 540x960");
        } else {
            r.error = fmt::format("unknown option '{}'", a);
            return r;
        }
    }
    if (pendingShot) r.error = fmt::format("--screenshot {} needs --at S", *pendingShot);
    // Runs before --replay switches headless on below, so a replay with a screenshot gets the
    // clash message unless --headless was given too.
    if (o.headless && !o.screenshots.empty()) r.error = "--screenshot works only in the window";
    // An error found earlier is kept; the clashes are examined only when there is none.
    if (!o.replayPath.empty() && r.error.empty()) {
        // The run's own settings come from the record.
        const std::pair<bool, const char*> clashes[] = {
            {!o.recordPath.empty(), "--record"},
            {!o.scriptPath.empty(), "--script"},
            {o.seed.has_value(), "--seed"},
            {o.seconds.has_value(), "--seconds"},
            {!o.autoplay.empty(), "--autoplay"},
            {!o.lang.empty(), "--lang"},
            {!o.country.empty(), "--country"},
            {o.offline, "--offline"},
            {!o.ads.empty(), "--ads"},
            {!o.remoteConfig.empty(), "--remote-config"},
            {!o.prefs.empty(), "--pref"},
            {!o.logLevel.empty(), "--log-level"},
            {!o.screenshots.empty(), "--screenshot"}};
        // Reports the first clash in table order, not in command line order. Options without a
        // row, such as --data-dir, --trace and --resources, may accompany a replay; a new option
        // that shapes the run needs a row.
        for (auto [given, name] : clashes)
            if (given) {
                r.error = fmt::format(
                    "--replay takes the run's settings from the record; {} "
                    "cannot be given with it",
                    name);
                break;
            }
        // A replay has no window, so headless is set even when the option was not given.
        o.headless = true;
    }
    return r;
}
