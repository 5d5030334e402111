/*
 * Collects raw input between frames and turns it into a stable picture of one frame. The Queue
 * functions write the queued side of the state under a mutex, then tell the watcher. BeginFrame
 * copies that side into the frame side and derives pressed, released and held flags from the
 * events in order. The getters read the frame side without locking, so they belong on the thread
 * that runs BeginFrame.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

namespace Engine {
namespace {
constexpr int CAPACITY = InputState::CAPACITY;
using State = InputState;
State& state() {
    return Runtime::Current().InputQueue();
}
Input::Watcher* watcher() {
    return state().watcher.load(std::memory_order_acquire);
}
// Appends under the lock, then calls the watcher after releasing it, so a watcher that queues
// input itself does not deadlock. Once 64 events are waiting, a further one is not stored.
void push(const Input::Event& e) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.queuedCount < CAPACITY) s.queued[static_cast<size_t>(s.queuedCount++)] = e;
    }
    if (Input::Watcher* w = watcher()) w->Queued(e);
}
}  // namespace

void Input::QueuePointerDown(Vector2 p) {
    // Key::Space is only a filler here; BeginFrame uses the key of key events alone.
    push({Event::Kind::PointerDown, p, Key::Space});
    std::lock_guard lock(state().mutex);
    state().queuedPos = p;
}
void Input::QueuePointerUp(Vector2 p) {
    push({Event::Kind::PointerUp, p, Key::Space});
    std::lock_guard lock(state().mutex);
    state().queuedPos = p;
}
// A move updates the latest position and adds no event, so many moves in one frame cannot fill the
// queue.
void Input::QueuePointerMove(Vector2 p) {
    {
        std::lock_guard lock(state().mutex);
        state().queuedPos = p;
    }
    if (Watcher* w = watcher()) w->Moved(p);
}
void Input::QueueKey(Key key, bool down) {
    push({down ? Event::Kind::KeyDown : Event::Kind::KeyUp, state().queuedPos, key});
}
void Input::QueueScroll(float amount) {
    {
        std::lock_guard lock(state().mutex);
        // Scrolling adds up until the next frame: 1 and then 0.5 arrive as 1.5.
        state().queuedScroll += amount;
    }
    if (Watcher* w = watcher()) w->Scrolled(amount);
}
void Input::SetWatcher(Watcher* w) {
    state().watcher.store(w, std::memory_order_release);
}

void Input::BeginFrame() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.frame = s.queued;
    s.frameCount = s.queuedCount;
    // Resetting the count is enough to empty the queue; the old entries are overwritten later.
    s.queuedCount = 0;
    s.pos = s.queuedPos;
    s.scroll = s.queuedScroll;
    s.queuedScroll = 0;
    // The down and up flags last one frame and are cleared here, while the held flags carry over.
    s.down = s.up = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    for (int i = 0; i < s.frameCount; ++i) {
        const Event& e = s.frame[static_cast<size_t>(i)];
        size_t k = static_cast<size_t>(e.key);
        switch (e.kind) {
            case Event::Kind::PointerDown:
                s.down = s.held = true;
                break;
            case Event::Kind::PointerUp:
                s.up = true;
                // A press and release within one frame leaves both down and up true and held
                // false, so a quick tap is still seen.
                s.held = false;
                break;
            case Event::Kind::KeyDown:
                // Repeated key-down events for a key already held do not count as new presses;
                // likewise a release counts only if the key was held.
                if (!s.keyHeld[k]) s.keyDown[k] = true;
                s.keyHeld[k] = true;
                break;
            case Event::Kind::KeyUp:
                if (s.keyHeld[k]) s.keyUp[k] = true;
                s.keyHeld[k] = false;
                break;
        }
    }
}

bool Input::GetPointerDown() {
    return state().down;
}
bool Input::GetPointerUp() {
    return state().up;
}
bool Input::GetPointer() {
    return state().held;
}
Vector2 Input::PointerPosition() {
    return state().pos;
}
bool Input::GetKeyDown(Key k) {
    return state().keyDown[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(Key k) {
    return state().keyUp[static_cast<size_t>(k)];
}
bool Input::GetKey(Key k) {
    return state().keyHeld[static_cast<size_t>(k)];
}
float Input::ScrollDelta() {
    return state().scroll;
}
int Input::EventCount() {
    return state().frameCount;
}
const Input::Event& Input::GetEvent(int i) {
    // Valid indexes run from 0 to EventCount() - 1; at() checks only against the array's 64 slots.
    return state().frame.at(static_cast<size_t>(i));
}

void Input::Install() {
    state().installed = true;
}

bool Input::Installed() {
    return state().installed;
}

}  // namespace Engine
