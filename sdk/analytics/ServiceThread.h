#pragma once
// Where the analytics service does its work: tasks run one after another, each after the
// configured latency, the way the real service answers from its background threads.
//
// Two runners. OwnThread: a thread of the service's own, started with the first task and
// joined by Stop() or the destructor, so it never outlives the objects its tasks reach.
// LaterFrame: the main thread at the start of a later frame (through Engine::MainThread),
// for a build without threads; the callers' callbacks are the same, they only arrive a
// frame or more later instead of at once.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Analytics {

class ServiceThread {
  public:
    enum class Runner { OwnThread, LaterFrame };
    // The build's own: LaterFrame where there are no threads (a web build without shared
    // memory), OwnThread everywhere else.
    static Runner DefaultRunner();

    ServiceThread() = default;
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Stops first: queued tasks are dropped.
    void SetRunner(Runner r);
    Runner CurrentRunner() const;

    // Any thread, tasks included (LaterFrame: the main thread only, as there is no other).
    // Dropped while the thread is stopping.
    void Post(std::function<void()> task);
    // Seconds each task waits before it runs (simulated network time).
    void SetLatency(double seconds);
    // Blocks until no task is queued or running; false when `maxSeconds` ran out first.
    // LaterFrame cannot wait (the work needs the frames this call would hold up): it
    // answers at once whether anything is left.
    bool WaitIdle(double maxSeconds);
    // OwnThread: while held, posted tasks wait in the queue until RunHeld lets them run.
    // (LaterFrame work already runs at a fixed point of a frame.)
    void SetHeld(bool held);
    // Runs the queued tasks and those they post, and returns once none is left; false when
    // `maxSeconds` ran out first.
    bool RunHeld(double maxSeconds);
    // Whether a task is queued or running (LaterFrame: due on a later frame).
    bool HasWork() const;
    // Drops queued tasks, lets the running one finish and joins. Posting afterwards
    // starts a new thread.
    void Stop();

  private:
    void run();
    void postToLaterFrame(std::function<void()> task);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    double latency = 0;
    bool busy = false;
    bool stopping = false;
    Runner runner = DefaultRunner();
    // LaterFrame: tasks handed to the main thread and not yet run; a Stop moves on the
    // generation so that those already handed over do nothing.
    int laterFramePending = 0;
    uint64_t generation = 0;
    // LaterFrame work handed over runs only while this object lives.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
    bool held = false;
    bool releasing = false;  // RunHeld is waiting for the queue to empty
    std::thread thread;
};

}  // namespace Analytics
