/*
 * Runs posted tasks in one of two ways: a worker thread draining a queue, or closures handed to
 * the main thread. One mutex guards the queue, flags and counters, and is released while a task
 * runs, so a task may post more. `wake` tells the worker to look again at its conditions; `idle`
 * tells waiters that the queue is empty and nothing runs.
 */
#include "sdk/analytics/ServiceThread.h"

#include <chrono>

#include "engine/core/MainThread.h"

namespace Analytics {

ServiceThread::Runner ServiceThread::DefaultRunner() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Runner::LaterFrame;
#else
    return Runner::OwnThread;
#endif
}

ServiceThread::~ServiceThread() {
    Stop();
}

void ServiceThread::SetRunner(Runner r) {
    // Work of the old runner is gone before the switch, since each runner keeps its own account of
    // pending work.
    Stop();
    std::lock_guard lock(mutex);
    runner = r;
}

ServiceThread::Runner ServiceThread::CurrentRunner() const {
    std::lock_guard lock(mutex);
    return runner;
}

void ServiceThread::Post(std::function<void()> task) {
    std::unique_lock lock(mutex);
    if (stopping) return;
    if (runner == Runner::LaterFrame) {
        // postToLaterFrame takes the same mutex, which is not recursive.
        lock.unlock();
        postToLaterFrame(std::move(task));
        return;
    }
    tasks.push_back(std::move(task));
    // Stop moves the thread object out, so the first Post after it finds nothing joinable and
    // starts afresh.
    if (!thread.joinable()) thread = std::thread([this] { run(); });
    wake.notify_one();
}

void ServiceThread::postToLaterFrame(std::function<void()> task) {
    double delay;
    uint64_t posted;
    {
        std::lock_guard lock(mutex);
        ++laterFramePending;
        delay = latency;
        posted = generation;
    }
    std::weak_ptr<const bool> living = alive;
    auto runIt = [this, living, posted, task = std::move(task)]() mutable {
        // Checked before any member is touched, as the closure can outlast this object.
        if (living.expired()) return;
        {
            std::lock_guard lock(mutex);
            // A Stop since posting has moved the generation on (say 0 to 1) and already zeroed the
            // pending count, so this closure must not count itself off.
            if (posted != generation) return;
            busy = true;
        }
        task();
        task = nullptr;  // captured state goes before the service looks idle
        std::lock_guard lock(mutex);
        busy = false;
        --laterFramePending;
    };
    // Never at once: the caller expects its callback after it has returned.
    if (delay > 0)
        Engine::MainThread::PostDelayed(delay, std::move(runIt));
    else
        Engine::MainThread::Post(std::move(runIt));
}

void ServiceThread::SetLatency(double seconds) {
    std::lock_guard lock(mutex);
    latency = seconds > 0 ? seconds : 0;
}

bool ServiceThread::WaitIdle(double maxSeconds) {
    std::unique_lock lock(mutex);
    if (runner == Runner::LaterFrame) return laterFramePending == 0 && !busy;
    auto limit = std::chrono::duration<double>(maxSeconds > 0 ? maxSeconds : 0);
    return idle.wait_for(lock, limit, [this] { return tasks.empty() && !busy; });
}

void ServiceThread::SetHeld(bool hold) {
    std::lock_guard lock(mutex);
    held = hold;
    wake.notify_all();
}

bool ServiceThread::RunHeld(double maxSeconds) {
    std::unique_lock lock(mutex);
    if (runner == Runner::LaterFrame) return laterFramePending == 0 && !busy;
    // Most frames have nothing queued: waking the thread would only put it back to sleep.
    if (tasks.empty() && !busy) return true;
    // Overrides `held` until the wait ends, so tasks posted by running tasks go in the same call.
    // After a timeout with `held` set, whatever is still queued stays there.
    releasing = true;
    wake.notify_all();
    auto limit = std::chrono::duration<double>(maxSeconds > 0 ? maxSeconds : 0);
    bool done = idle.wait_for(lock, limit, [this] { return tasks.empty() && !busy; });
    releasing = false;
    return done;
}

bool ServiceThread::HasWork() const {
    std::lock_guard lock(mutex);
    if (runner == Runner::LaterFrame) return laterFramePending > 0 || busy;
    return !tasks.empty() || busy;
}

void ServiceThread::Stop() {
    std::thread finished;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        tasks.clear();
        ++generation;
        laterFramePending = 0;
        wake.notify_all();
        // Taken out under the lock but joined outside it, because run() needs the mutex to see
        // `stopping` and leave.
        finished = std::move(thread);
    }
    if (finished.joinable()) finished.join();
    std::lock_guard lock(mutex);
    stopping = false;
    // run() can leave during the latency wait with `busy` still set.
    busy = false;
    idle.notify_all();
}

void ServiceThread::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || (!tasks.empty() && (!held || releasing)); });
        if (stopping) return;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        // Set before the latency wait, so a task already off the queue still counts as work.
        busy = true;
        if (latency > 0) {
            auto delay = std::chrono::duration<double>(latency);
            // Only `stopping` ends this wait early, and the task is then dropped unrun; a wake
            // from Post just resumes it.
            if (wake.wait_for(lock, delay, [this] { return stopping; })) return;
        }
        lock.unlock();
        task();
        task = nullptr;  // captured state goes before the service looks idle
        lock.lock();
        busy = false;
        if (tasks.empty()) idle.notify_all();
    }
}

}  // namespace Analytics
