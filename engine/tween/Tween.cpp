/*
 * Plays tweens and sequences from a shared pool of records. Each update walks the active top-level
 * records and hands their new position to advance, which handles delay, startup and the end, then
 * either applies an eased value or moves a sequence's head, which calls advance again for the
 * children. User callbacks may kill or create tweens at nearly any point, so code checks that its
 * record is still live after running them. Killing only marks and queues; records are recycled
 * when the busy count returns to 0, and their generation then changes so that old handles fail to
 * resolve.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenRecord.h"

namespace Engine {

struct TweenAccess {
    static TweenHandle Make(uint32_t index, uint32_t generation) { return {index, generation}; }
    static uint32_t Index(TweenHandle h) { return h.index; }
    static uint32_t Generation(TweenHandle h) { return h.generation; }
};

namespace TweenInternal {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr int64_t NO_FRAME = std::numeric_limits<int64_t>::min();
using Slot = PoolSlot;
using Pool = TweenPool;

Pool& pool() {
    return Runtime::Current().Tweens();
}

bool live(const Record& r) {
    return r.state == State::Live;
}

// Length of all loops without the delay: 0.5 seconds with 4 loops gives 2. A zero duration wins
// over endless loops, so such a tween still ends.
double fullLength(const Record& r) {
    if (r.duration <= 0) return 0;
    if (r.loops < 0) return INF;
    return r.duration * r.loops;
}

void release(uint32_t index) {
    Record& r = At(index);
    if (r.state == State::Free) return;
    r.state = State::Free;
    // Skips 0 on wrap, as Resolve treats generation 0 as no tween.
    r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    r.startup = nullptr;
    r.apply = nullptr;
    r.points.clear();
    r.entries.clear();
    r.target = nullptr;
    r.owner = nullptr;
    pool().freeList.push_back(index);
}

void flushReleases() {
    Pool& p = pool();
    // Releasing destroys callbacks, whose captures may in turn kill tweens: keep busy
    // so those land on the same list.
    ++p.busy;
    // Walked by index because the list can grow while it is being released.
    for (size_t i = 0; i < p.pendingRelease.size(); ++i) release(p.pendingRelease[i]);
    p.pendingRelease.clear();
    --p.busy;
}

// Marks a record and its nested children dead; memory goes back once no callback runs.
void markDead(uint32_t index) {
    Record& r = At(index);
    if (r.state != State::Live) return;
    r.state = State::Dead;
    pool().pendingRelease.push_back(index);
    // Child indices are stored plus one, so 0 means a callback entry. The generation test keeps a
    // recycled record, now used by another tween, from being killed here.
    if (r.isSequence)
        for (const Entry& e : r.entries)
            if (e.child && At(e.child - 1).generation == e.childGeneration) markDead(e.child - 1);
}

// Keeps records in memory while callbacks or loops still use them. Scopes nest, and the outermost
// one recycles what was queued.
struct BusyScope {
    BusyScope() { ++pool().busy; }
    ~BusyScope() {
        if (--pool().busy == 0) flushReleases();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

bool advance(uint32_t index, double newSpan);

Record* childOf(const Entry& e) {
    if (!e.child) return nullptr;
    Record& c = At(e.child - 1);
    return c.generation == e.childGeneration && live(c) ? &c : nullptr;
}

void applyTween(Record& r, double local, bool done) {
    if (!r.apply) return;
    float t;
    if (r.duration <= 0 || done) {
        // An even number of yoyo loops finishes back at the start value, so 2 loops end at 0 and 3
        // loops end at 1.
        bool endsAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
        t = endsAtStart && r.duration > 0 ? 0.0f : 1.0f;
    } else {
        // With a duration of 2 and local 3.5, k is 1 and f is 0.75; on a yoyo that odd loop runs
        // backward, giving 0.25.
        double k = std::floor(local / r.duration);
        double f = (local - k * r.duration) / r.duration;
        if (r.loopType == LoopType::Yoyo && static_cast<int64_t>(k) % 2 == 1) f = 1.0 - f;
        t = static_cast<float>(f);
    }
    r.apply(r, Evaluate(r.ease, t));
}

// Puts every child back to its start, last first, so overlapping tweens of one property
// end at the value the sequence began with.
void rewind(uint32_t index) {
    Record& r = At(index);
    for (size_t i = r.entries.size(); i-- > 0;) {
        Entry& e = r.entries[i];
        e.fired = false;
        if (e.state == EntryState::NotStarted) continue;
        e.state = EntryState::NotStarted;
        Record* c = childOf(e);
        if (!c) continue;
        if (c->isSequence) {
            rewind(e.child - 1);
            // The child's `started` flag stays set, so replaying it does not run its startup hook
            // a second time.
            c->seqLoop = 0;
        } else if (c->started) {
            applyTween(*c, 0, false);
        }
        c->pos = 0;
        // Applying a value may run code that kills this sequence.
        if (!live(r)) return;
    }
    r.seqTime = 0;
}

// Stays silent while completeNow jumps a tween to its end; the top-level OnComplete does not pass
// through here.
void runCallback(const std::function<void()>& cb) {
    if (cb && pool().suppress == 0) cb();
}

// Moves the head of one loop forward from seqTime to `to`.
void forwardPass(uint32_t index, double to) {
    Record& r = At(index);
    double from = r.seqTime;
    r.seqTime = to;
    // A yoyo turning at 0 already fired the callbacks there on the way back.
    bool includeFrom = r.seqLoop == 0 || r.loopType == LoopType::Restart;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        // Taking a reference into the entries is sound because buildable refuses changes to a
        // sequence once it has started.
        Entry& e = r.entries[i];
        if (e.at > to + TIME_EPSILON) continue;
        if (!e.child) {
            if (e.fired) continue;
            // Marked even when the callback is held back, so that the way back can clear the flag
            // and the next forward loop can run it again.
            e.fired = true;
            if (includeFrom || e.at > from + TIME_EPSILON) {
                runCallback(e.callback);
                if (!live(r)) return;
            }
            continue;
        }
        if (e.state == EntryState::Done) continue;
        // A child killed on its own counts as finished, and the rest of the sequence plays on.
        Record* c = childOf(e);
        if (!c) {
            e.state = EntryState::Done;
            continue;
        }
        // The child's span includes its delay, so it gets the time since its entry began. With an
        // entry at 1 and the head at 1.5, it moves to 0.5.
        bool done = advance(e.child - 1, to - e.at);
        if (!live(r)) return;
        // Looked up again, because the child may have been killed while it advanced.
        c = childOf(e);
        if (!c) {
            e.state = EntryState::Done;
            continue;
        }
        e.state = done ? EntryState::Done : EntryState::Running;
        if (c->started) {
            runCallback(c->onUpdate);
            if (!live(r)) return;
        }
        if (done) {
            runCallback(c->onComplete);
            if (!live(r)) return;
        }
    }
}

// Moves the head of one loop backward (odd loops of a yoyo).
void backwardPass(uint32_t index, double to) {
    Record& r = At(index);
    double from = r.seqTime;
    r.seqTime = to;
    // Last entry first, so the children are undone in the reverse of the order they were applied
    // in.
    for (size_t i = r.entries.size(); i-- > 0;) {
        Entry& e = r.entries[i];
        if (!e.child) {
            if (!e.fired || e.at < to - TIME_EPSILON) continue;
            e.fired = false;
            // A callback at the turning point ran on the way forward, so it is only re-armed here.
            // In a yoyo of length 2, a callback at 2 runs once per turn, while one at 1 runs in
            // each direction.
            if (e.at < from - TIME_EPSILON) {
                runCallback(e.callback);
                if (!live(r)) return;
            }
            continue;
        }
        if (e.state == EntryState::NotStarted) continue;
        // The head is still beyond this child's end, so its final value stays.
        if (to > e.at + e.span + TIME_EPSILON) continue;
        if (!childOf(e)) continue;
        double local = to - e.at;
        advance(e.child - 1, local);
        if (!live(r)) return;
        // Reaching the child's start makes it eligible to be skipped until a later forward pass
        // enters it again.
        e.state = local <= TIME_EPSILON ? EntryState::NotStarted : EntryState::Running;
    }
}

void moveHead(uint32_t index, double to) {
    Record& r = At(index);
    if (to >= r.seqTime)
        forwardPass(index, to);
    else
        backwardPass(index, to);
}

double headPos(const Record& r, int loop, double inLoop) {
    bool reversed = r.loopType == LoopType::Yoyo && loop % 2 == 1;
    return reversed ? r.duration - inLoop : inLoop;
}

void seqGoto(uint32_t index, double local, bool done) {
    Record& r = At(index);
    double d = r.duration;
    // Everything sits at time 0, so a single pass plays it and there are no loops to count.
    if (d <= 0) {
        forwardPass(index, 0);
        return;
    }
    int targetLoop;
    double targetIn;
    if (done) {
        targetLoop = r.loops > 0 ? r.loops - 1 : r.seqLoop;
        targetIn = d;
    } else {
        // With a length of 2 and local 5, this gives loop 2 and 1 second into it.
        double k = std::floor(local / d);
        targetLoop = static_cast<int>(k);
        // The clamp absorbs rounding in k * d, which could otherwise put the head slightly outside
        // the loop.
        targetIn = std::min(d, std::max(0.0, local - k * d));
    }
    // Each loop passed is played to its end before the next one begins, so a long frame that spans
    // several loops does not skip their callbacks or end values.
    while (r.seqLoop < targetLoop) {
        moveHead(index, headPos(r, r.seqLoop, d));
        if (!live(r)) return;
        ++r.seqLoop;
        // A yoyo needs no reset, since its next loop starts where this one ended.
        if (r.loopType == LoopType::Restart) {
            rewind(index);
            if (!live(r)) return;
        }
    }
    // Only a yoyo parent moves a nested sequence back across its loops; jump there.
    if (r.seqLoop > targetLoop) r.seqLoop = targetLoop;
    moveHead(index, headPos(r, r.seqLoop, targetIn));
}

// Moves a record to `newSpan` (delay included). Returns whether it reached its end.
bool advance(uint32_t index, double newSpan) {
    Record& r = At(index);
    double full = fullLength(r);
    double end = r.delay + full;
    bool done = false;
    // The tolerance covers rounding in summed frame times, and the position then snaps to the
    // exact end. With delay 0.5, duration 1 and 2 loops, the end is 2.5. An endless tween has an
    // infinite end and is never done here.
    if (newSpan >= end - TIME_EPSILON) {
        newSpan = end;
        done = true;
    }
    if (newSpan < 0) newSpan = 0;
    double prevSpan = r.pos;
    r.pos = newSpan;
    if (!done && newSpan + TIME_EPSILON < r.delay) {
        // Moved back into the delay by a yoyo parent: show the start again.
        if (r.started && prevSpan >= r.delay) {
            if (r.isSequence)
                rewind(index);
            else
                applyTween(r, 0, false);
        }
        return false;
    }
    double local = done ? full : std::max(0.0, newSpan - r.delay);
    // Startup waits until the delay is over and runs once per record use. It may kill the tween,
    // hence the check that follows.
    if (!r.started) {
        r.started = true;
        if (r.startup) r.startup(r);
        if (!live(r)) return false;
    }
    if (r.isSequence)
        seqGoto(index, local, done);
    else
        applyTween(r, local, done);
    return done;
}

// Ends a top-level record: dead first so callbacks see it inactive, then OnComplete.
void finish(uint32_t index) {
    Record& r = At(index);
    if (!live(r)) return;
    markDead(index);
    if (r.onComplete) r.onComplete();
}

void completeNow(uint32_t index) {
    Record& r = At(index);
    // A nested tween cannot be finished alone, as its sequence controls its position.
    if (!live(r) || r.nested) return;
    BusyScope busy;
    ++pool().suppress;
    // An endless sequence now in its sixth loop goes back to loop index 0 in seqGoto, and its head
    // then runs to the end of that loop.
    if (r.loops < 0) r.loops = 1;  // an endless tween completes at the end of one loop
    advance(index, r.delay + fullLength(r));
    // Lowered before finish, so tweens driven from inside OnComplete have their callbacks back.
    --pool().suppress;
    finish(index);
}

// Asking a nested tween to complete only kills it. Without `complete`, no OnComplete is called.
void kill(uint32_t index, bool complete) {
    Record& r = At(index);
    if (!live(r)) return;
    if (complete && !r.nested) {
        completeNow(index);
        return;
    }
    markDead(index);
    if (pool().busy == 0) flushReleases();
}

void compactActive() {
    Pool& p = pool();
    std::erase_if(p.active, [](const Slot& s) {
        const Record& r = At(s.index);
        // Nested records leave the list because their sequence advances them. They may linger in
        // it for a while, so loops over the list test `nested` too.
        return r.generation != s.generation || !live(r) || r.nested;
    });
}

// True for a record made during this very update, or earlier in the frame being skipped, so a new
// tween does not receive time that passed before it existed.
bool skipThisStep(const Record& r, int64_t skipFrame) {
    return r.createdSerial == pool().serial ||
           (skipFrame != NO_FRAME && r.createdFrame == skipFrame);
}

void updateTweens(float scaledDt, float unscaledDt, int64_t skipFrame) {
    Pool& p = pool();
    // A callback that asks for another update gets nothing, as the outer walk is not finished.
    if (p.updating) return;
    p.updating = true;
    ++p.serial;
    {
        BusyScope busy;
        // Tweens created by callbacks are appended after `n` and left for a later update. The slot
        // is copied below because that append can move the list.
        size_t n = p.active.size();
        for (size_t i = 0; i < n; ++i) {
            Slot s = p.active[i];
            Record& r = At(s.index);
            if (r.generation != s.generation || !live(r) || r.nested || r.paused) continue;
            if (skipThisStep(r, skipFrame)) continue;
            double dt = r.ignoreTimeScale ? unscaledDt : scaledDt;
            if (!(dt > 0)) continue;  // a frozen clock holds everything, even the start
            bool done = advance(s.index, r.pos + dt);
            // Killed during its own step, so neither OnUpdate nor OnComplete may follow.
            if (!live(r)) continue;
            if (r.started && r.onUpdate) {
                r.onUpdate();
                if (!live(r)) continue;
            }
            if (done) finish(s.index);
        }
    }
    // Runs after the scope has closed, so slots of tweens killed while captures were being
    // destroyed are dropped as well.
    compactActive();
    p.updating = false;
}

void onFreed(const GameObject& obj);

}  // namespace

// No bounds or generation check: the index must come from a resolved handle or a slot. Records are
// held by pointer, so the reference stays valid when the pool grows.
Record& At(uint32_t index) {
    return *pool().records[index];
}

uint32_t IndexOf(TweenHandle h) {
    return TweenAccess::Index(h);
}
uint32_t GenerationOf(TweenHandle h) {
    return TweenAccess::Generation(h);
}

// A dead record still resolves until it is recycled, so callers that need an active tween must
// test for Live as well.
Record* Resolve(TweenHandle h) {
    uint32_t gen = TweenAccess::Generation(h);
    uint32_t idx = TweenAccess::Index(h);
    if (gen == 0) return nullptr;
    Pool& p = pool();
    if (idx >= p.records.size()) return nullptr;
    Record& r = *p.records[idx];
    if (r.generation != gen || r.state == State::Free) return nullptr;
    return &r;
}

TweenHandle CreateRecord(bool isSequence) {
    Pool& p = pool();
    uint32_t index;
    if (!p.freeList.empty()) {
        index = p.freeList.back();
        p.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(p.records.size());
        p.records.push_back(std::make_unique<Record>());
    }
    Record& r = At(index);
    uint32_t gen = r.generation;
    std::vector<Vector3> points = std::move(r.points);
    std::vector<Entry> entries = std::move(r.entries);
    r = Record{};
    // Resetting the record would also reset its generation, and handles from earlier uses could
    // then match again.
    r.generation = gen;
    r.points = std::move(points);  // keep the capacity for the next shake or sequence
    r.entries = std::move(entries);
    r.state = State::Live;
    r.isSequence = isSequence;
    r.ease = isSequence ? Ease::Linear : Ease::Default;
    // Together with the frame below, this lets skipThisStep recognise a tween that is too new to
    // move.
    r.createdSerial = p.serial;
    r.createdFrame = Time::FrameCount();
    // Compacting while a kill loop walks the list would shift it under that loop.
    if (!p.updating && p.busy == 0 && p.active.size() == p.active.capacity()) compactActive();
    p.active.push_back({index, gen});
    return TweenAccess::Make(index, gen);
}

namespace {
void onFreed(const GameObject& obj) {
    Pool& p = pool();
    bool any = false;
    // Searches the whole pool, because nested tweens may be absent from the active list. The
    // matches die without OnComplete, and the object is used only for its address.
    for (size_t i = 0; i < p.records.size(); ++i) {
        Record& r = *p.records[i];
        if (live(r) && r.owner == &obj) {
            markDead(static_cast<uint32_t>(i));
            any = true;
        }
    }
    if (any && p.busy == 0) flushReleases();
}
}  // namespace

}  // namespace TweenInternal

using namespace TweenInternal;

// ---- TweenHandle ----

bool TweenHandle::IsActive() const {
    Record* r = Resolve(*this);
    return r && live(*r);
}

bool TweenHandle::IsPlaying() const {
    Record* r = Resolve(*this);
    return r && live(*r) && !r->paused;
}

void TweenHandle::Kill(bool complete) {
    if (Resolve(*this)) kill(index, complete);
}

void TweenHandle::Complete() {
    // A nested tween belongs to its sequence's timeline.
    if (Record* r = Resolve(*this); r && !r->nested) kill(index, true);
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    // A sequence stays linear; each child has its own ease.
    if (Record* r = Resolve(*this); r && !r->isSequence) r->ease = e;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // A nested tween's delay is already part of its place in the sequence.
    if (Record* r = Resolve(*this); r && !r->started && !r->nested)
        r->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (Record* r = Resolve(*this); r && !r->nested) {
        // Any negative count means endless and 0 is raised to 1. Nested tweens are refused because
        // their entry already holds a span worked out from the old count.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
    // Has no effect on the timing of a nested tween, which moves with the clock of its top-level
    // sequence.
    if (Record* r = Resolve(*this)) r->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> cb) {
    if (Record* r = Resolve(*this)) r->onComplete = std::move(cb);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> cb) {
    if (Record* r = Resolve(*this)) r->onUpdate = std::move(cb);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (Record* r = Resolve(*this)) r->target = target;
    return *this;
}

TweenHandle& TweenHandle::Pause() {
    // Only the update of top-level tweens reads this flag, so a paused child still moves with its
    // sequence.
    if (Record* r = Resolve(*this)) r->paused = true;
    return *this;
}

TweenHandle& TweenHandle::Play() {
    if (Record* r = Resolve(*this)) r->paused = false;
    return *this;
}

float TweenHandle::Duration() const {
    Record* r = Resolve(*this);
    return r ? static_cast<float>(r->duration) : 0.0f;
}

// Time within the current loop, delay excluded. With delay 1, duration 2, 3 loops and position 6,
// local is 5 and the result is 1. Past the last loop it stays at the full duration.
float TweenHandle::Elapsed() const {
    Record* r = Resolve(*this);
    if (!r || r->duration <= 0) return 0.0f;
    double local = r->pos - r->delay;
    if (local <= 0) return 0.0f;
    double full = fullLength(*r);
    if (local >= full) return static_cast<float>(r->duration);
    double k = std::floor(local / r->duration);
    return static_cast<float>(local - k * r->duration);
}

// ---- Sequence ----

namespace {

Record* buildable(TweenHandle h) {
    Record* r = Resolve(h);
    if (!r || !live(*r)) return nullptr;
    // Once nested, the parent has recorded this sequence's span, and once started, its passes walk
    // the entries. Refusing both also prevents two sequences from containing each other.
    if (r->started || r->nested) {
        Log::Warning("Sequence: cannot change a sequence that is running or nested");
        return nullptr;
    }
    return r;
}

double spanOf(const Record& c) {
    return c.delay + fullLength(c);
}

void insertEntry(Record& seq, Entry e) {
    double end = e.at + e.span;
    // Keep entries ordered by start; equal starts keep the order they were added in.
    auto it = seq.entries.begin();
    while (it != seq.entries.end() && it->at <= e.at) ++it;
    seq.entries.insert(it, std::move(e));
    // An entry that ends earlier leaves the length alone: in a sequence of length 4, adding a 1
    // second tween at 2 still gives 4.
    seq.duration = std::max(seq.duration, end);
}

void insertChild(Record& seq, TweenHandle seqHandle, double at, TweenHandle child) {
    Record* c = Resolve(child);
    if (!c || !live(*c)) return;
    if (c->started || c->nested || child == seqHandle) {
        Log::Warning("Sequence: a tween that already runs or is nested cannot be added");
        return;
    }
    // From here on the normal update skips the child and only the sequence moves it.
    c->nested = true;
    // An endless child would give its entry an infinite span, so it plays one loop.
    if (c->loops < 0) c->loops = 1;
    Entry e;
    e.at = std::max(0.0, at);
    e.child = IndexOf(child) + 1;
    e.childGeneration = GenerationOf(child);
    // Taken once, which is why delay and loops are locked after nesting.
    e.span = spanOf(*c);
    insertEntry(seq, std::move(e));
}

}  // namespace

Sequence Sequence::Create() {
    return Sequence(CreateRecord(true));
}

Sequence& Sequence::Append(TweenHandle t) {
    if (Record* s = buildable(handle)) {
        // Read before inserting, since insertion extends the duration. Appending 1 second to a
        // sequence of length 2 starts at 2, and a following Join also starts at 2.
        double at = s->duration;
        insertChild(*s, handle, at, t);
        s->lastAppendAt = at;
    }
    return *this;
}

Sequence& Sequence::Insert(float atPosition, TweenHandle t) {
    if (Record* s = buildable(handle)) insertChild(*s, handle, atPosition, t);
    return *this;
}

Sequence& Sequence::Join(TweenHandle t) {
    if (Record* s = buildable(handle)) insertChild(*s, handle, s->lastAppendAt, t);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (Record* s = buildable(handle)) {
        // A Join after this starts together with the gap, not after it.
        s->lastAppendAt = s->duration;
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    if (Record* s = buildable(handle)) {
        Entry e;
        // Takes no time and leaves the Join position alone, so a later Join still lines up with
        // the last appended tween or interval.
        e.at = s->duration;
        e.callback = std::move(cb);
        insertEntry(*s, std::move(e));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> cb) {
    if (Record* s = buildable(handle)) {
        Entry e;
        e.at = std::max(0.0f, atPosition);
        e.callback = std::move(cb);
        insertEntry(*s, std::move(e));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Record* s = buildable(handle)) {
        double d = std::max(0.0f, seconds);
        // Shifting every entry by the same amount keeps their order, so no new sort is needed. The
        // Join position below moves along with them.
        for (Entry& e : s->entries) e.at += d;
        s->duration += d;
        s->lastAppendAt += d;
    }
    return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
    handle.SetLoops(loops, type);
    return *this;
}

Sequence& Sequence::SetUpdate(bool ignoreTimeScale) {
    handle.SetUpdate(ignoreTimeScale);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> cb) {
    handle.OnComplete(std::move(cb));
    return *this;
}

Sequence& Sequence::Play() {
    handle.Play();
    return *this;
}

void Sequence::Kill(bool complete) {
    handle.Kill(complete);
}

bool Sequence::IsActive() const {
    return handle.IsActive();
}

bool Sequence::IsPlaying() const {
    return handle.IsPlaying();
}

// ---- Tweens ----

namespace Tweens {

int KillTarget(const void* target, bool complete) {
    // Null is the default target, so matching it would hit tweens that never set one.
    if (!target) return 0;
    Pool& p = pool();
    // Also keeps CreateRecord from compacting the list when a completion callback makes a tween,
    // which would shift the positions walked here.
    BusyScope busy;
    int killed = 0;
    size_t n = p.active.size();  // not what completion callbacks create
    for (size_t i = 0; i < n; ++i) {
        Slot s = p.active[i];
        Record& r = At(s.index);
        if (r.generation != s.generation || !live(r) || r.nested || r.target != target) continue;
        kill(s.index, complete);
        ++killed;
    }
    return killed;
}

void KillAll(bool complete) {
    Pool& p = pool();
    BusyScope busy;
    // Tweens that completion callbacks create during the loop survive, since they sit past this
    // count.
    size_t n = p.active.size();
    for (size_t i = 0; i < n; ++i) {
        Slot s = p.active[i];
        Record& r = At(s.index);
        if (r.generation != s.generation || !live(r) || r.nested) continue;
        kill(s.index, complete);
    }
}

int PlayingCount() {
    Pool& p = pool();
    int n = 0;
    for (const Slot& s : p.active) {
        const Record& r = At(s.index);
        if (r.generation == s.generation && live(r) && !r.nested && !r.paused) ++n;
    }
    return n;
}

void StepFrame() {
    int64_t frame = Time::FrameCount();
    // Tweens go first, so a routine stepped in this frame sees the values they have just applied.
    updateTweens(Time::DeltaTime(), Time::UnscaledDeltaTime(), frame);
    StepRoutines(Time::DeltaTime(), Time::UnscaledDeltaTime(), frame);
}

// Without a frame to skip, tweens created earlier in the current frame move at once. Routines are
// not stepped here.
void Update(float scaledDt, float unscaledDt) {
    updateTweens(scaledDt, unscaledDt, NO_FRAME);
}

int StepsToFinish(float duration, float dt) {
    // Input that is zero, negative or NaN counts as one step, which also keeps the loop below from
    // running forever on a zero step.
    if (!(dt > 0) || !(duration > 0)) return 1;
    // The same sum and the same end test as a record's steps.
    double pos = 0;
    int steps = 0;
    // A duration of 0.5 with steps of 0.2 passes 0.2 and 0.4 and ends at 0.6, so it takes 3 steps.
    while (pos < duration - TIME_EPSILON) {
        pos += dt;
        ++steps;
    }
    return steps;
}

void OnObjectFreed(const GameObject& obj) {
    onFreed(obj);
}

}  // namespace Tweens

}  // namespace Engine
