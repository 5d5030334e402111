// The simulator's script: any text is a list of well-formed commands or an error at a line
// of the text; the commands play out on a stepped clock and finish when their waits run out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/Script.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "game/app/AppServices.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

int lineCount(std::string_view text) {
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

const Engine::ScriptSyntax& gameSyntax() {
    static const Engine::ScriptSyntax syntax = [] {
        Engine::ScriptSyntax s;
        AppServices::AddScriptVerbs(s);
        return s;
    }();
    return syntax;
}

constexpr double STEP = 1.0 / 45.0;
constexpr int MAX_FRAMES = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::ScopedRuntime runtime;  // each input starts from a clean engine
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Engine::ScriptSyntax& syntax = gameSyntax();

    Engine::ParsedScript parsed = Engine::ParseScript(text, syntax);
    if (parsed.error) {
        require(parsed.error->line >= 1 && parsed.error->line <= lineCount(text));
        require(!parsed.error->message.empty());
        require(!parsed.error->Text().empty());
        return 0;
    }

    // Each command is one the game knows, with an argument of its kind, in line order.
    double seconds = 0;
    int lastLine = 0;
    for (const Engine::ScriptCommand& c : parsed.commands) {
        const Engine::ScriptSyntax::Verb* verb = syntax.Find(c.verb);
        require(verb != nullptr);
        require(c.line > lastLine && c.line <= lineCount(text));
        lastLine = c.line;
        switch (verb->arg) {
            case Engine::ScriptSyntax::Arg::Seconds:
                require(std::isfinite(c.seconds) && c.seconds >= 0);
                seconds += c.seconds;
                break;
            case Engine::ScriptSyntax::Arg::Name:
                require(!c.word.empty() && c.word.find_first_of(" \t#\n") == std::string::npos);
                break;
            case Engine::ScriptSyntax::Arg::Choice: {
                bool listed = false;
                for (const auto& choice : verb->choices) listed = listed || choice == c.word;
                require(listed);
                break;
            }
            case Engine::ScriptSyntax::Arg::None:
                require(c.word.empty());
                break;
        }
    }

    // Played without a game on the 45 fps clock.
    const size_t count = parsed.commands.size();
    Engine::ScriptRunner runner(std::move(parsed.commands));
    double now = 0;
    int frames = 0;
    for (; frames < MAX_FRAMES && !runner.Finished() && !runner.QuitRequested(); ++frames) {
        now += STEP;
        runner.Step(now);
        Engine::Input::BeginFrame();
    }
    // Each press or release takes a frame, each wait at most one frame more than its time.
    if (2.0 * static_cast<double>(count) + (seconds + 1) / STEP < MAX_FRAMES)
        require(runner.Finished() || runner.QuitRequested());
    return 0;
}
