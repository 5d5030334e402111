#pragma once
// A local analytics service. It keeps what a real one would send: events (with the
// predefined names of AnalyticsNames.h) and user properties go as JSON Lines to
// <data dir>/analytics.jsonl, and every event is also a trace line "analytics".
// Its dependency check completes later on the service's own thread, like the real
// service's; the remote configuration (LocalRemoteConfig) shares that thread.
//
// One service per Engine::Runtime, which owns it; its destructor joins the thread. The
// thread never asks for the installed runtime: its tasks and the callbacks it runs hold
// the service they belong to, so callbacks are given this object instead of Current().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/ServiceThread.h"

namespace Analytics {

class LocalRemoteConfig;
namespace detail {
struct ServiceState;
}

class LocalAnalytics {
  public:
    // The installed runtime's service. Main thread only.
    static LocalAnalytics& Current();

    LocalAnalytics();
    ~LocalAnalytics();
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    // The remote configuration that shares this service's thread and records.
    LocalRemoteConfig& RemoteConfig() { return *remoteConfig; }

    // Any thread: `task` runs on the main thread of this service's runtime at the start of
    // a later frame (the log and the game belong to that thread).
    void PostToMainThread(std::function<void()> task);

    // --- service operations ---
    using DependencyCallback = std::function<void(DependencyStatus)>;
    // `done` runs on the service's thread.
    void CheckAndFixDependenciesAsync(DependencyCallback done);
    // Main thread. Names follow the service's rules (a letter, then letters, digits and
    // underscores, at most 40); an event or parameter that breaks them is dropped with a
    // warning, and text values are cut to 100 characters.
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    // Any thread.
    void SetUserProperty(std::string_view name, std::string_view value);
    std::optional<std::string> UserProperty(std::string_view name);
    int64_t EventCount();

    // --- where the records go ---
    // No data dir: events reach only the trace.
    void SetDataDir(std::filesystem::path dir);
    std::filesystem::path EventLogPath();

    // --- behaviour ---
    // What the dependency check reports (Available unless told otherwise).
    void SetDependencyStatus(DependencyStatus status);
    // Seconds each asynchronous step takes on the service's thread (0 by default).
    void SetLatency(double seconds);
    // Blocks until the service's thread has nothing left to do; false on time-out. Where
    // the work runs on later frames it cannot wait and answers at once.
    bool WaitForPendingWork(double maxSeconds);
    // Where the asynchronous steps run (the build's default unless told otherwise).
    // Changing it drops work not yet done.
    void SetRunner(ServiceThread::Runner runner);
    // For a stepped run: work given to the service's thread waits until RunHeldWork, so it
    // runs at the same point between frames however busy the machine is.
    void HoldWork(bool hold);
    // Lets the held work run, work it gives in turn included; false on time-out.
    bool RunHeldWork(double maxSeconds);
    // Whether the service has work queued or running.
    bool HasWork() const;

    // Joins the service's thread; work not yet started is dropped. Call before exit.
    void Shutdown();

  private:
    std::unique_ptr<detail::ServiceState> state;
    std::unique_ptr<LocalRemoteConfig> remoteConfig;
};

}  // namespace Analytics
