#pragma once
// Work posted from any thread, run on the main thread at the start of the next frame.
// SDK stand-ins deliver their events through it.
#include <cstddef>
#include <functional>

namespace Engine {

class Runtime;

class MainThread {
  public:
    static void Post(std::function<void()> task);
    // The same into `runtime`'s queue: for a worker thread, which takes its runtime along
    // when it starts instead of asking for the installed one.
    static void PostTo(Runtime& runtime, std::function<void()> task);
    // Posts `task` to run once `delaySeconds` of real time have passed. Main thread only
    // (it reads the clock); other threads use Post.
    static void PostDelayed(double delaySeconds, std::function<void()> task);
    // Main thread only: runs what is due. Tasks posted while running wait for the next frame.
    static void RunPending();
    static void Clear();
    static size_t PendingCount();
    // Main thread only: a task is due, so the next frame has work waiting for it.
    static bool AnyDue();

    // Sees how many tasks are due on each RunPending, empty frames included, and says how
    // many of them run now, in posting order; the rest wait for a later frame. The run
    // recorder counts them; a replay holds them back to the frame they ran on when recorded.
    // Called under the queue's lock: it must not post. Null = all run. Not owned.
    class Gate {
      public:
        virtual ~Gate() = default;
        virtual size_t Admit(size_t due) = 0;
    };
    static void SetGate(Gate* gate);
};

}  // namespace Engine
