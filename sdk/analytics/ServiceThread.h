#pragma once
// The analytics service's own thread: tasks run one after another, each after the
// configured latency, the way the real service answers from its background threads.
// The thread starts with the first task and is joined by Stop() or the destructor, so it
// never outlives the objects its tasks reach.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Analytics {

class ServiceThread {
  public:
    ServiceThread() = default;
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Any thread, tasks included. Dropped while the thread is stopping.
    void Post(std::function<void()> task);
    // Seconds each task waits before it runs (simulated network time).
    void SetLatency(double seconds);
    // Blocks until no task is queued or running; false when `maxSeconds` ran out first.
    bool WaitIdle(double maxSeconds);
    // Drops queued tasks, lets the running one finish and joins. Posting afterwards
    // starts a new thread.
    void Stop();

  private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    double latency = 0;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace Analytics
