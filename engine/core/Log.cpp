/*
 * Filters log lines by level and passes them to the registered sinks, all on the current Runtime's
 * LogState. Write asks Passes first, and the formatting helpers ask it too, before they spend time
 * on building the text.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
LogState& state() {
    return Runtime::Current().Logger();
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

bool Log::Passes(LogLevel level) {
    const LogState& s = state();
    LogLevel f = s.forced ? *s.forced : s.filter;
    // Relies on the enum values rising with severity: with a filter of Warning (1), Error (2)
    // passes and Info (0) does not.
    return static_cast<int>(level) >= static_cast<int>(f);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (!Passes(level) || s.writing) return;  // a sink that logs must not recurse
    s.writing = true;
    // Sinks run in the order they were added. The text is a view, so a sink that keeps it past the
    // call has to copy it.
    for (auto& [handle, sink] : s.sinks) sink(level, text);
    s.writing = false;
}

void Log::SetFilter(LogLevel minimum) {
    state().filter = minimum;
}
LogLevel Log::Filter() {
    // Gives the level in effect: a value passed to SetFilter is stored but doesn't show here while
    // a forced one is set.
    return state().forced ? *state().forced : state().filter;
}
void Log::ForceFilter(LogLevel minimum) {
    state().forced = minimum;
}

int Log::AddSink(Sink sink) {
    LogState& s = state();
    // Handles count up from 1 and are not reused after a removal.
    int h = s.nextHandle++;
    s.sinks.emplace_back(h, std::move(sink));
    return h;
}

void Log::RemoveSink(int handle) {
    auto& v = state().sinks;
    std::erase_if(v, [handle](const auto& p) { return p.first == handle; });
}

int Log::AddStderrSink() {
    return AddSink([](LogLevel level, std::string_view text) {
        // The view need not end in a null character, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    });
}

}  // namespace Engine
