#pragma once
// The developer log: three levels, a filter, and any number of sinks.
#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    template <typename... A>
    static void InfoF(fmt::format_string<A...> f, A&&... a) {
        if (Passes(LogLevel::Info)) Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void WarningF(fmt::format_string<A...> f, A&&... a) {
        if (Passes(LogLevel::Warning))
            Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void ErrorF(fmt::format_string<A...> f, A&&... a) {
        if (Passes(LogLevel::Error)) Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void Write(LogLevel level, std::string_view text);
    static bool Passes(LogLevel level);

    // Lines below the filter are dropped before they reach any sink.
    static void SetFilter(LogLevel minimum);
    static LogLevel Filter();
    // A forced filter (the --log-level option) wins over what the game sets.
    static void ForceFilter(LogLevel minimum);

    // Returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);
    // Writes "[level] text" lines to stderr.
    static int AddStderrSink();
};

}  // namespace Engine
