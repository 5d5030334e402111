/*
 * Turns the text of an input script into a list of commands, checked against a table of verbs.
 * ScriptSyntax holds the table and starts it with the built-in verbs; the app's own have to be
 * added before ParseScript runs, since an unlisted verb is an error. ParseScript cuts the text
 * into lines, looks up the first word of a line and reads the argument as the verb's Arg says.
 * Parsing stops at the first bad line, whose number goes into the ScriptError.
 */
#include "engine/platform/headless/Script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace Engine {

ScriptSyntax::ScriptSyntax() {
    verbs = {{"wait", Arg::Seconds, {}}, {"press", Arg::None, {}},
             {"release", Arg::None, {}}, {"hold", Arg::Seconds, {}},
             {"tap", Arg::Name, {}},     {"net", Arg::Choice, {"online", "offline"}},
             {"quit", Arg::None, {}}};
}

void ScriptSyntax::AddVerb(Verb verb) {
    // The name is not checked against the table. Find returns the first match, so a second verb
    // called "wait" would never be reached. Growing the vector can also move its elements, which
    // leaves pointers from an earlier Find dangling.
    verbs.push_back(std::move(verb));
}

const ScriptSyntax::Verb* ScriptSyntax::Find(std::string_view name) const {
    for (const Verb& v : verbs)
        if (v.name == name) return &v;
    return nullptr;
}

std::string ScriptSyntax::Describe() const {
    std::string out;
    for (const Verb& v : verbs) {
        out += fmt::format("  {}", v.name);
        switch (v.arg) {
            case Arg::None:
                break;
            case Arg::Seconds:
                out += " SECONDS";
                break;
            case Arg::Name:
                out += " NAME";
                break;
            case Arg::Choice: {
                for (size_t i = 0; i < v.choices.size(); ++i)
                    out += fmt::format("{}{}", i ? "|" : " ", v.choices[i]);
                break;
            }
        }
        out += "\n";
    }
    return out;
}

std::string ScriptError::Text() const {
    return fmt::format("line {}: {}", line, message);
}

namespace {
// '\r' counts as blank here, so a file with CRLF line ends parses like one with LF.
std::string_view trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The words are views into the script text and last no longer than it does; ParseScript copies
// what it keeps into the command.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<double> seconds(std::string_view w) {
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be the number: "1.5s" stops at the s and is refused. from_chars also
    // reads "inf" and "nan", and a NaN would slip through both range comparisons, hence isfinite.
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v) || v < 0 ||
        v > ScriptSyntax::MAX_SECONDS)
        return std::nullopt;
    return v;
}
}  // namespace

ParsedScript ParseScript(std::string_view text, const ScriptSyntax& syntax) {
    ParsedScript out;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) {
            if (nl == text.size()) break;
            continue;
        }
        auto w = words(line);
        const ScriptSyntax::Verb* verb = syntax.Find(w[0]);
        auto fail = [&](std::string msg) {
            // Commands from the lines before the bad one stay in the result, so a caller has to
            // look at error before it plays them.
            out.error = ScriptError{lineNo, std::move(msg)};
            return out;
        };
        if (!verb) return fail(fmt::format("unknown command '{}'", w[0]));
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.verb = verb->name;
        // The count includes the verb itself; once it matches, w[1] exists for the verbs that read
        // it below.
        size_t want = verb->arg == ScriptSyntax::Arg::None ? 1 : 2;
        if (w.size() != want) {
            return fail(fmt::format("'{}' takes {}", verb->name,
                                    want == 1 ? "no argument" : "one argument"));
        }
        switch (verb->arg) {
            case ScriptSyntax::Arg::None:
                break;
            case ScriptSyntax::Arg::Seconds: {
                auto s = seconds(w[1]);
                if (!s)
                    return fail(fmt::format("'{}' is not a number of seconds from 0 to {}", w[1],
                                            ScriptSyntax::MAX_SECONDS));
                cmd.seconds = *s;
                break;
            }
            case ScriptSyntax::Arg::Name:
                cmd.word = std::string(w[1]);
                break;
            case ScriptSyntax::Arg::Choice: {
                bool ok = false;
                for (const auto& c : verb->choices) ok = ok || c == w[1];
                if (!ok) return fail(fmt::format("'{}' does not take '{}'", verb->name, w[1]));
                cmd.word = std::string(w[1]);
                break;
            }
        }
        out.commands.push_back(std::move(cmd));
        if (nl == text.size()) break;
    }
    return out;
}

}  // namespace Engine
