/*
 * Holds tasks in a queue that other threads may fill and the main thread empties once per frame.
 * Each task carries a due time and a posting number; RunPending moves the due ones into a second
 * list under the lock, lets the gate hold some back, and runs the rest with the lock released.
 */
#include "engine/core/MainThread.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
using Queue = MainThreadQueue;
Queue& queue() {
    return Runtime::Current().MainThreadTasks();
}
}  // namespace

void MainThread::Post(std::function<void()> task) {
    PostTo(Runtime::Current(), std::move(task));
}

void MainThread::PostTo(Runtime& runtime, std::function<void()> task) {
    // Due at once; no clock read, because the clock belongs to the main thread and Post is
    // called from others.
    Queue& q = runtime.MainThreadTasks();
    std::lock_guard lock(q.mutex);
    // The number is taken under the same lock as the insertion, so the list stays sorted by
    // `order`, which the merge in RunPending depends on.
    q.tasks.push_back({0.0, std::move(task), q.posted++});
}

void MainThread::PostDelayed(double delaySeconds, std::function<void()> task) {
    Queue& q = queue();
    // The clock is read before locking. A delay of zero or less makes the task due at the next
    // RunPending.
    double due = Time::RealtimeSinceStartup() + delaySeconds;
    std::lock_guard lock(q.mutex);
    q.tasks.push_back({due, std::move(task), q.posted++});
}

void MainThread::RunPending() {
    Queue& q = queue();
    double now = Time::RealtimeSinceStartup();
    {
        std::lock_guard lock(q.mutex);
        // With a gate set an empty queue goes on, since the gate must see each frame, even one
        // with zero due tasks.
        if (q.tasks.empty() && !q.gate) return;
        // Keep posting order among the due tasks; the rest wait. Moving by hand keeps
        // both vectors' storage, so a frame with waiting tasks allocates nothing.
        q.running.clear();
        // `kept` is where the next waiting task goes. Until the first due task is found it equals
        // `i`, and the task stays put instead of being moved onto itself.
        size_t kept = 0;
        for (size_t i = 0; i < q.tasks.size(); ++i) {
            if (q.tasks[i].due <= now + 1e-9)
                q.running.push_back(std::move(q.tasks[i]));
            else if (kept != i)
                q.tasks[kept++] = std::move(q.tasks[i]);
            else
                ++kept;
        }
        q.tasks.resize(kept);
        if (q.gate) {
            // The gate may answer with more than is due; the minimum keeps the split inside the
            // list.
            const size_t admitted = std::min(q.gate->Admit(q.running.size()), q.running.size());
            if (admitted < q.running.size()) {
                const auto held = q.running.begin() + static_cast<std::ptrdiff_t>(admitted);
                const size_t waiting = q.tasks.size();
                std::move(held, q.running.end(), std::back_inserter(q.tasks));
                q.running.erase(held, q.running.end());
                // Both halves are already sorted by `order`, as inplace_merge requires. Say tasks
                // 0, 1 and 3 are due, 2 waits, and the gate admits one: 0 runs, the list becomes
                // 2, 1, 3 and is merged into 1, 2, 3.
                std::inplace_merge(
                    q.tasks.begin(), q.tasks.begin() + static_cast<std::ptrdiff_t>(waiting),
                    q.tasks.end(), [](const Queue::Pending& a, const Queue::Pending& b) {
                        return a.order < b.order;
                    });
            }
        }
    }
    // Runs without the lock, because a task may post and the mutex is not recursive. What it posts
    // lands in `tasks`, not in this batch.
    for (auto& p : q.running) p.task();
    q.running.clear();
}

void MainThread::Clear() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    // Drops waiting tasks only; a batch that is already running goes on to its end.
    q.tasks.clear();
}

void MainThread::SetGate(Gate* gate) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.gate = gate;
}

size_t MainThread::PendingCount() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    // Counts delayed tasks that are not due yet as well.
    return q.tasks.size();
}

bool MainThread::AnyDue() {
    Queue& q = queue();
    const double now = Time::RealtimeSinceStartup();
    std::lock_guard lock(q.mutex);
    // Uses the same tolerance as RunPending, so both agree on what is due. Tasks held back by the
    // gate count too.
    for (const Queue::Pending& p : q.tasks)
        if (p.due <= now + 1e-9) return true;
    return false;
}

}  // namespace Engine
