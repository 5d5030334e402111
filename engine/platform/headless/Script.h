#pragma once
// The simulator's input script: one command per line, '#' starts a comment.
// Built-in verbs: wait S, press, release, hold S, tap NAME, net online|offline, quit.
// The app adds its own verbs (ads, autoplay) with the kind of argument they take.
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
