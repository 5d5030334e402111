#pragma once
// A local analytics service. It keeps what a real one would send: events (with the
// predefined names of AnalyticsNames.h) and user properties go as JSON Lines to
// <data dir>/analytics.jsonl, and every event is also a trace line "analytics".
// Its dependency check completes later on the service's own thread, like the real
// service's; the remote configuration (LocalRemoteConfig) shares that thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/ServiceThread.h"

namespace Analytics {

class LocalAnalytics {
  public:
    // --- service operations ---
    using DependencyCallback = std::function<void(DependencyStatus)>;
    // `done` runs on the service's thread.
    static void CheckAndFixDependenciesAsync(DependencyCallback done);
    // Main thread. Names follow the service's rules (a letter, then letters, digits and
    // underscores, at most 40); an event or parameter that breaks them is dropped with a
    // warning, and text values are cut to 100 characters.
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    // Any thread.
    static void SetUserProperty(std::string_view name, std::string_view value);
    static std::optional<std::string> UserProperty(std::string_view name);
    static int64_t EventCount();

    // --- where the records go ---
    // No data dir: events reach only the trace.
    static void SetDataDir(std::filesystem::path dir);
    static std::filesystem::path EventLogPath();

    // --- behaviour ---
    // What the dependency check reports (Available unless told otherwise).
    static void SetDependencyStatus(DependencyStatus status);
    // Seconds each asynchronous step takes on the service's thread (0 by default).
    static void SetLatency(double seconds);
    // Blocks until the service's thread has nothing left to do; false on time-out. Where
    // the work runs on later frames it cannot wait and answers at once.
    static bool WaitForPendingWork(double maxSeconds);
    // Where the asynchronous steps run (the build's default unless told otherwise; Reset
    // restores it). Changing it drops work not yet done.
    static void SetRunner(ServiceThread::Runner runner);
    // For a stepped run: work given to the service's thread waits until RunHeldWork, so it
    // runs at the same point between frames however busy the machine is.
    static void HoldWork(bool hold);
    // Lets the held work run, work it gives in turn included; false on time-out.
    static bool RunHeldWork(double maxSeconds);

    // Joins the service's thread; work not yet started is dropped. Call before exit.
    static void Shutdown();
    // Shutdown, then forgets records, settings and the remote configuration.
    static void Reset();
};

}  // namespace Analytics
