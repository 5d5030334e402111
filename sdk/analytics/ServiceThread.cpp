#include "sdk/analytics/ServiceThread.h"

#include <chrono>

namespace Analytics {

ServiceThread::~ServiceThread() {
    Stop();
}

void ServiceThread::Post(std::function<void()> task) {
    std::lock_guard lock(mutex);
    if (stopping) return;
    tasks.push_back(std::move(task));
    if (!thread.joinable()) thread = std::thread([this] { run(); });
    wake.notify_one();
}

void ServiceThread::SetLatency(double seconds) {
    std::lock_guard lock(mutex);
    latency = seconds > 0 ? seconds : 0;
}

bool ServiceThread::WaitIdle(double maxSeconds) {
    std::unique_lock lock(mutex);
    auto limit = std::chrono::duration<double>(maxSeconds > 0 ? maxSeconds : 0);
    return idle.wait_for(lock, limit, [this] { return tasks.empty() && !busy; });
}

void ServiceThread::Stop() {
    std::thread finished;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        tasks.clear();
        wake.notify_all();
        finished = std::move(thread);
    }
    if (finished.joinable()) finished.join();
    std::lock_guard lock(mutex);
    stopping = false;
    busy = false;
    idle.notify_all();
}

void ServiceThread::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !tasks.empty(); });
        if (stopping) return;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        busy = true;
        if (latency > 0) {
            auto delay = std::chrono::duration<double>(latency);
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
