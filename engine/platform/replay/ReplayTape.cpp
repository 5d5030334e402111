/*
 * Reads a replay file, one JSON object per line, into a ReplayTape and refuses entries that could
 * not be played back in order. ParseReplay gives the first non-blank line to header and the later
 * ones to entry, which appends to the tape's steps, actions, completions and network changes. The
 * small readers at the top check presence, type and range and throw Fail; ParseReplay catches it
 * and adds the line number. The two name functions define the words for keys and network states,
 * and the parser looks names up through them.
 */
#include "engine/platform/replay/ReplayTape.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Engine {
namespace {

using nlohmann::json;

// The recorder clamps each step like the clock does.
constexpr double MAX_STEP = 0.25;
// Far outside any window in pixels; a bigger number is damage.
constexpr double MAX_COORDINATE = 1e6;

// Carries the reason alone; the readers that throw it don't know which line they are on.
struct Fail {
    std::string why;
};

// The reference points into o and is good only as long as o lives; text hands out the same kind.
const json& member(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) throw Fail{fmt::format("\"{}\" is missing", key)};
    return *it;
}

int64_t integer(const json& o, const char* key, int64_t lo, int64_t hi) {
    const json& v = member(o, key);
    int64_t n = 0;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // Without this check a value above the int64_t maximum, such as 9223372036854775808, would
        // turn negative in the cast and be tested against lo and hi as another number.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw Fail{fmt::format("\"{}\" is out of range", key)};
        n = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else {
        throw Fail{fmt::format("\"{}\" is not a whole number", key)};
    }
    if (n < lo || n > hi) throw Fail{fmt::format("\"{}\" is out of range", key)};
    return n;
}

float number(const json& o, const char* key, double lo, double hi) {
    const json& v = member(o, key);
    if (!v.is_number()) throw Fail{fmt::format("\"{}\" is not a number", key)};
    const double d = v.get<double>();
    // The range is tested on the double, so the narrowing to float below gets a value it can hold.
    if (!std::isfinite(d) || d < lo || d > hi)
        throw Fail{fmt::format("\"{}\" is out of range", key)};
    return static_cast<float>(d);
}

const std::string& text(const json& o, const char* key) {
    const json& v = member(o, key);
    if (!v.is_string()) throw Fail{fmt::format("\"{}\" is not a text", key)};
    return v.get_ref<const std::string&>();
}

// A name a script or the app gave: short, printable, no spaces.
std::string word(const json& o, const char* key) {
    const std::string& s = text(o, key);
    if (s.empty() || s.size() > 64) throw Fail{fmt::format("\"{}\" is not a name", key)};
    // Bytes are compared as unsigned: with a signed char, the bytes of UTF-8 letters beyond ASCII
    // would be negative and count as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            throw Fail{fmt::format("\"{}\" is not a name", key)};
    return s;
}

ReplayScreen screen(const json& o) {
    const json& v = member(o, "screen");
    if (!v.is_array() || v.size() != 3 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number())
        throw Fail{"\"screen\" is not [width, height, dpi]"};
    // A size above the int64_t range turns negative here and is caught by the check against 1.
    const int64_t w = v[0].get<int64_t>(), h = v[1].get<int64_t>();
    const double dpi = v[2].get<double>();
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || !std::isfinite(dpi) || dpi <= 0 || dpi > 10000)
        throw Fail{"\"screen\" is out of range"};
    return {static_cast<int>(w), static_cast<int>(h), static_cast<float>(dpi)};
}

// Finds the state by comparing with what ReplayNetworkName gives for it, so the spelling is kept
// in one place.
NetworkReachability networkAnswer(const std::string& name) {
    for (NetworkReachability r :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrier,
          NetworkReachability::ReachableViaLocalArea})
        if (name == ReplayNetworkName(r)) return r;
    throw Fail{fmt::format("\"{}\" is not a network state", name)};
}

// A key added to ReplayKeyName has to join this list too, or its name is refused here.
Key keyNamed(const std::string& name) {
    for (Key k : {Key::Space, Key::Escape, Key::F11})
        if (name == ReplayKeyName(k)) return k;
    throw Fail{fmt::format("\"{}\" is not a key", name)};
}

void header(const json& o, ReplayTape& tape) {
    auto it = o.find("catroad-replay");
    if (it == o.end()) throw Fail{"this is not a catroad replay (no \"catroad-replay\" header)"};
    if (!it->is_number_integer() || it->get<int64_t>() != ReplayTape::VERSION)
        throw Fail{fmt::format("replay format {} is not the one this game reads ({})", it->dump(),
                               ReplayTape::VERSION)};
    const json& seed = member(o, "seed");
    // The seed may use the full uint64_t range, which integer would cut off at the int64_t
    // maximum.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
        throw Fail{"\"seed\" is not a non-negative whole number"};
    tape.seed = seed.get<uint64_t>();
    const json& interactive = member(o, "interactive");
    if (!interactive.is_boolean()) throw Fail{"\"interactive\" is not true or false"};
    tape.interactive = interactive.get<bool>();
    tape.screen = screen(o);
    if (auto opt = o.find("options"); opt != o.end()) {
        if (!opt->is_object()) throw Fail{"\"options\" is not an object"};
        tape.options = *opt;
    }
}

ReplayAction::Phase phase(const json& o) {
    const std::string& p = text(o, "at");
    if (p == "step") return ReplayAction::Phase::Step;
    if (p == "pump") return ReplayAction::Phase::Pump;
    throw Fail{fmt::format("\"at\": \"{}\" is neither step nor pump", p)};
}

// Takes one line after the header. Its kind is the first known member found, in the order of the
// checks below, and members that kind doesn't use are ignored. The tape's step count is the frame
// begun last: after 3 steps, the next step must say f 4, while completions, network changes and
// actions must say f 3. So the lists come out in frame order without a sort.
void entry(const json& o, ReplayTape& tape) {
    const int64_t frames = static_cast<int64_t>(tape.steps.size());
    if (o.contains("end")) {
        if (integer(o, "end", 0, std::numeric_limits<int64_t>::max()) != frames)
            throw Fail{
                fmt::format("the end names another frame count than the {} recorded", frames)};
        tape.asks = integer(o, "asks", 0, std::numeric_limits<int64_t>::max());
        // Questions count from 0, so a change at question 4 needs a total of at least 5.
        if (!tape.network.empty() && tape.network.back().ask >= tape.asks)
            throw Fail{"\"asks\" is below a recorded question"};
        tape.ended = true;
        return;
    }
    const int64_t f = integer(o, "f", 0, std::numeric_limits<int32_t>::max());
    if (o.contains("dt")) {
        if (f != frames + 1)
            throw Fail{fmt::format("frame {} follows frame {}; frames go one by one", f, frames)};
        tape.steps.push_back(number(o, "dt", 0, MAX_STEP));
        return;
    }
    if (f != frames)
        throw Fail{
            fmt::format("\"f\" is {} after frame {}; it names the frame begun last", f, frames)};
    if (o.contains("done")) {
        if (frames == 0) throw Fail{"a completion before the first frame"};
        // ReplayPlatform::Admit takes one entry per frame, so a second one for the same frame
        // would never be used up.
        if (!tape.completions.empty() && tape.completions.back().first == f)
            throw Fail{fmt::format("frame {} has two completion counts", f)};
        // A frame in which nothing completed has no entry, and Admit then expects 0; a written
        // count of 0 is refused.
        tape.completions.emplace_back(f, static_cast<size_t>(integer(o, "done", 1, 1 << 20)));
        return;
    }
    if (o.contains("net")) {
        const int64_t ask = integer(o, "ask", 0, std::numeric_limits<int64_t>::max());
        // ReplayPlatform::Answer walks this list forward once, so the question numbers have to
        // rise strictly.
        if (!tape.network.empty() && tape.network.back().ask >= ask)
            throw Fail{"network changes go by question, in order"};
        tape.network.push_back({ask, networkAnswer(text(o, "net"))});
        return;
    }
    ReplayAction a;
    a.frame = f;
    a.phase = phase(o);
    // ReplayPlatform plays a frame's Step actions before its Pump ones and doesn't look back, so a
    // Step action listed after a Pump one would block the rest. Frame 0 is the time before the
    // first step and has no script turn.
    if (a.phase == ReplayAction::Phase::Step &&
        (f == 0 || (!tape.actions.empty() && tape.actions.back().frame == f &&
                    tape.actions.back().phase == ReplayAction::Phase::Pump)))
        throw Fail{"the script's turn comes after a frame, before the back end's events"};
    if (auto in = o.find("in"); in != o.end()) {
        const std::string kind = in->is_string() ? in->get<std::string>() : "";
        if (kind == "down" || kind == "up" || kind == "move") {
            a.kind = kind == "down" ? ReplayAction::Kind::Down
                     : kind == "up" ? ReplayAction::Kind::Up
                                    : ReplayAction::Kind::Move;
            a.position = {number(o, "x", -MAX_COORDINATE, MAX_COORDINATE),
                          number(o, "y", -MAX_COORDINATE, MAX_COORDINATE)};
        } else if (kind == "key") {
            a.kind = ReplayAction::Kind::Key;
            a.key = keyNamed(text(o, "key"));
            const json& down = member(o, "down");
            if (!down.is_boolean()) throw Fail{"\"down\" is not true or false"};
            a.down = down.get<bool>();
        } else if (kind == "scroll") {
            a.kind = ReplayAction::Kind::Scroll;
            a.amount = number(o, "by", -MAX_COORDINATE, MAX_COORDINATE);
        } else {
            throw Fail{"\"in\" is not down, up, move, key or scroll"};
        }
    } else if (o.contains("tap")) {
        a.kind = ReplayAction::Kind::Tap;
        a.name = word(o, "tap");
    } else if (o.contains("cmd")) {
        a.kind = ReplayAction::Kind::Command;
        a.name = word(o, "cmd");
        a.word = o.contains("word") ? word(o, "word") : "";
    } else if (o.contains("overlay")) {
        a.kind = ReplayAction::Kind::Overlay;
        a.name = text(o, "overlay");
        if (a.name != "close" && a.name != "click" && a.name != "back")
            throw Fail{"\"overlay\" is not close, click or back"};
    } else if (o.contains("screen")) {
        a.kind = ReplayAction::Kind::Screen;
        a.screen = screen(o);
    } else {
        throw Fail{"an entry of no known kind"};
    }
    tape.actions.push_back(std::move(a));
}

}  // namespace

// These words are part of the file format: a tape written with the old word is refused once it
// changes here. A value outside the three cases comes out as "local-area".
const char* ReplayNetworkName(NetworkReachability answer) {
    switch (answer) {
        case NetworkReachability::NotReachable:
            return "offline";
        case NetworkReachability::ReachableViaCarrier:
            return "carrier";
        case NetworkReachability::ReachableViaLocalArea:
            break;
    }
    return "local-area";
}

// Keys not named in the switch come out as "space", so a new key needs its own case or it would
// play back as Space.
const char* ReplayKeyName(Key key) {
    switch (key) {
        case Key::Escape:
            return "escape";
        case Key::F11:
            return "f11";
        default:
            break;
    }
    return "space";
}

ParsedReplay ParseReplay(std::string_view all) {
    ParsedReplay out;
    if (all.size() > ReplayTape::MAX_BYTES) {
        out.error = fmt::format("the file is larger than {} MiB", ReplayTape::MAX_BYTES >> 20);
        return out;
    }
    ReplayTape tape;
    size_t at = 0;
    int line = 0;
    bool haveHeader = false;
    try {
        while (at < all.size()) {
            // Blank lines are counted too, so the number in an error matches the line in a text
            // editor.
            ++line;
            size_t nl = all.find('\n', at);
            if (nl == std::string_view::npos) nl = all.size();
            std::string_view text = all.substr(at, nl - at);
            at = nl + 1;
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            if (text.empty()) continue;
            if (text.size() > ReplayTape::MAX_LINE_BYTES)
                throw Fail{fmt::format("longer than {} bytes", ReplayTape::MAX_LINE_BYTES)};
            if (tape.ended) throw Fail{"an entry after the end"};
            // With exceptions off, bad syntax gives a discarded value, which the next line turns
            // into a Fail.
            json o = json::parse(text, nullptr, false);
            if (o.is_discarded() || !o.is_object()) throw Fail{"not a JSON object"};
            if (!haveHeader) {
                header(o, tape);
                haveHeader = true;
            } else {
                entry(o, tape);
            }
        }
    } catch (const Fail& f) {
        out.error = fmt::format("line {}: {}", line, f.why);
        return out;
    } catch (const json::exception& e) {
        out.error = fmt::format("line {}: {}", line, e.what());
        return out;
    }
    if (!haveHeader) {
        out.error = "the file is empty";
        return out;
    }
    // The tape is handed over only here, so a failed parse returns an error and no half-read tape.
    out.tape = std::move(tape);
    return out;
}

}  // namespace Engine
