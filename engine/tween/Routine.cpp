/*
 * Runs pooled step functions once per update until they return false or are stopped. Start takes a
 * record from the free list, or grows the pool, and appends an index and generation pair to the
 * active list that step walks. Stopping only marks a record dead and queues it; flush recycles the
 * queue once the shared busy count is back to 0. Recycling bumps the generation, so old handles
 * and slots no longer match.
 */
#include "engine/tween/Routine.h"

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenRecord.h"

namespace Engine {

struct RoutineAccess {
    static RoutineHandle Make(uint32_t index, uint32_t generation) { return {index, generation}; }
    static uint32_t Index(RoutineHandle h) { return h.index; }
    static uint32_t Generation(RoutineHandle h) { return h.generation; }
};

namespace {

constexpr int64_t NO_FRAME = std::numeric_limits<int64_t>::min();

using RState = RoutineState;
using Routine = RoutineRecord;
using Slot = PoolSlot;
using Pool = RoutinePool;

Pool& pool() {
    return Runtime::Current().Routines();
}

// Also returns a record that is dead but not yet recycled, so callers that need a running one must
// check for Live.
Routine* resolve(RoutineHandle h) {
    uint32_t gen = RoutineAccess::Generation(h);
    uint32_t idx = RoutineAccess::Index(h);
    Pool& p = pool();
    if (gen == 0 || idx >= p.records.size()) return nullptr;
    Routine& r = *p.records[idx];
    return r.generation == gen && r.state != RState::Free ? &r : nullptr;
}

void release(uint32_t index) {
    Routine& r = *pool().records[index];
    if (r.state == RState::Free) return;
    r.state = RState::Free;
    // Skips 0 when the counter wraps, because 0 marks a handle that names nothing.
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r.step = nullptr;
    r.owner = nullptr;
    pool().freeList.push_back(index);
}

void flush() {
    Pool& p = pool();
    ++p.busy;
    // Clearing a step destroys its captures, which may stop further routines and grow this list,
    // so it is walked by index. The raised busy count keeps such a stop from starting a second
    // flush.
    for (size_t i = 0; i < p.pendingRelease.size(); ++i) release(p.pendingRelease[i]);
    p.pendingRelease.clear();
    --p.busy;
}

// The step may be running right now: its memory goes back only once no step runs.
void stop(uint32_t index) {
    Pool& p = pool();
    Routine& r = *p.records[index];
    if (r.state != RState::Live) return;
    r.state = RState::Dead;
    p.pendingRelease.push_back(index);
    if (p.busy == 0) flush();
}

void compact() {
    std::erase_if(pool().active, [](const Slot& s) {
        const Routine& r = *pool().records[s.index];
        return r.generation != s.generation || r.state != RState::Live;
    });
}

void step(float scaledDt, float unscaledDt, int64_t skipFrame) {
    Pool& p = pool();
    if (p.updating) return;
    p.updating = true;
    ++p.serial;
    ++p.busy;
    // Routines started by a step land past `n` and wait for a later update.
    size_t n = p.active.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, since a step that starts a routine can reallocate the active list.
        Slot s = p.active[i];
        Routine& r = *p.records[s.index];
        if (r.generation != s.generation || r.state != RState::Live) continue;
        if (r.createdSerial == p.serial || (skipFrame != NO_FRAME && r.createdFrame == skipFrame))
            continue;
        bool more = r.step(r.ignoreTimeScale ? unscaledDt : scaledDt);
        // If the step stopped itself this does nothing: the record is already dead, and it cannot
        // have been reused while busy is raised.
        if (!more) stop(s.index);
    }
    if (--p.busy == 0) flush();
    compact();
    p.updating = false;
}

}  // namespace

bool RoutineHandle::IsRunning() const {
    Routine* r = resolve(*this);
    return r && r->state == RState::Live;
}

void RoutineHandle::Stop() {
    if (resolve(*this)) stop(index);
}

RoutineHandle& RoutineHandle::SetOwner(const void* owner) {
    if (Routine* r = resolve(*this)) r->owner = owner;
    return *this;
}

namespace TweenInternal {
void StepRoutines(float scaledDt, float unscaledDt, int64_t skipFrame) {
    step(scaledDt, unscaledDt, skipFrame);
}
}  // namespace TweenInternal

namespace Routines {

// An empty function is replaced by one that ends at its first step, so step can call it unchecked.
RoutineHandle Start(std::function<bool(float dt)> stepFn, bool ignoreTimeScale) {
    Pool& p = pool();
    uint32_t index;
    if (!p.freeList.empty()) {
        index = p.freeList.back();
        p.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(p.records.size());
        p.records.push_back(std::make_unique<Routine>());
    }
    Routine& r = *p.records[index];
    r.state = RState::Live;
    r.ignoreTimeScale = ignoreTimeScale;
    r.owner = nullptr;
    r.createdSerial = p.serial;
    r.createdFrame = Time::FrameCount();
    r.step = std::move(stepFn);
    if (!r.step) r.step = [](float) { return false; };
    // Dropping stale slots only when the list is full avoids needless growth. It must not happen
    // while a loop walks the list by position.
    if (!p.updating && p.busy == 0 && p.active.size() == p.active.capacity()) compact();
    p.active.push_back({index, r.generation});
    return RoutineAccess::Make(index, r.generation);
}

RoutineHandle Delay(float seconds, std::function<void()> cb, bool ignoreTimeScale) {
    // Summed in double so long waits still land on the frame that reaches them.
    double wait = seconds;
    // With a wait of 0.5 and steps of 0.25, the first step leaves 0.25 and the second leaves 0 and
    // calls `cb`.
    return Start(
        [wait, cb = std::move(cb)](float dt) mutable {
            if (!(dt > 0)) return true;  // a frozen clock holds the wait, even a zero one
            wait -= dt;
            if (wait > TweenInternal::TIME_EPSILON) return true;
            if (cb) cb();
            return false;
        },
        ignoreTimeScale);
}

int StopOwner(const void* owner) {
    // Null is the value of a routine without an owner, so it never matches as one.
    if (!owner) return 0;
    Pool& p = pool();
    int n = 0;
    // Holding busy delays the recycling, and the capture destructors it runs, until the walk over
    // the active list is over.
    ++p.busy;
    for (const Slot& s : p.active) {
        Routine& r = *p.records[s.index];
        if (r.generation == s.generation && r.state == RState::Live && r.owner == owner) {
            stop(s.index);
            ++n;
        }
    }
    if (--p.busy == 0) flush();
    return n;
}

void StopAll() {
    Pool& p = pool();
    ++p.busy;
    for (const Slot& s : p.active) {
        const Routine& r = *p.records[s.index];
        if (r.generation == s.generation) stop(s.index);
    }
    if (--p.busy == 0) flush();
}

int RunningCount() {
    int n = 0;
    for (const Slot& s : pool().active) {
        const Routine& r = *pool().records[s.index];
        if (r.generation == s.generation && r.state == RState::Live) ++n;
    }
    return n;
}

void Update(float scaledDt, float unscaledDt) {
    step(scaledDt, unscaledDt, NO_FRAME);
}

}  // namespace Routines

}  // namespace Engine
