#pragma once
// The simulator's input script: one command per line, '#' starts a comment.
// Built-in verbs: wait S, press, release, hold S, tap NAME, net online|offline, quit.
// The app adds its own verbs (ads, autoplay) with the kind of argument they take.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::string word;    // NAME or a choice
    double seconds = 0;  // for wait / hold
};

class ScriptSyntax {
  public:
    // Longest single wait or hold: an hour of game time is more than any script needs,
    // and a run is never asked to go on for ever.
    static constexpr double MAX_SECONDS = 3600;
    // Largest script text; far above any hand-written or recorded script.
    static constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

    enum class Arg { None, Seconds, Name, Choice };
    struct Verb {
        std::string name;
        Arg arg = Arg::None;
        std::vector<std::string> choices;
    };
    // The built-in verbs.
    ScriptSyntax();
    void AddVerb(Verb verb);
    const Verb* Find(std::string_view name) const;
    std::string Describe() const;  // one line per verb, for --help

  private:
    std::vector<Verb> verbs;
};

struct ScriptError {
    int line;
    std::string message;
    std::string Text() const;  // "line N: message"
};

// Parses the whole text; the first bad line is the error.
struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;
};
ParsedScript ParseScript(std::string_view text, const ScriptSyntax& syntax);

}  // namespace Engine
