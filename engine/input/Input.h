#pragma once
// Pointer and key state for the current frame. Back ends queue raw events from any
// source (mouse, touch, the Space key); the frame loop latches them once per frame.
#include "engine/core/Math.h"

namespace Engine {

enum class Key { Space, Escape, F11, Count };

class Input {
  public:
    // Back end side. Positions are screen pixels from the lower-left corner.
    static void QueuePointerDown(Vector2 screenPos);
    static void QueuePointerUp(Vector2 screenPos);
    static void QueuePointerMove(Vector2 screenPos);
    static void QueueKey(Key key, bool down);
    static void QueueScroll(float amount);

    // Game side, valid for the current frame.
    static bool GetPointerDown();  // pressed this frame
    static bool GetPointerUp();    // released this frame
    static bool GetPointer();      // held
    static Vector2 PointerPosition();
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetKey(Key key);
    static float ScrollDelta();

    // One latched event, in arrival order; the event system walks these.
    struct Event {
        enum class Kind { PointerDown, PointerUp, KeyDown, KeyUp } kind;
        Vector2 position;
        Key key;
    };
    static int EventCount();
    static const Event& GetEvent(int index);

    // Sees every event as it is queued, from any source, in order (the run recorder).
    // Called on the queuing thread, outside Input's lock. Null = none. Not owned.
    class Watcher {
      public:
        virtual ~Watcher() = default;
        virtual void Queued(const Event& event) = 0;  // presses, releases and keys
        virtual void Moved(Vector2 screenPos) = 0;
        virtual void Scrolled(float amount) = 0;
    };
    static void SetWatcher(Watcher* watcher);

    // Frame loop: moves the queued events into this frame's state.
    static void BeginFrame();
    // From now on each frame latches input and runs the UI event system.
    static void Install();
    static bool Installed();
};

}  // namespace Engine
