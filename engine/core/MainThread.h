#pragma once
// Work posted from any thread, run on the main thread at the start of the next frame.
// SDK stand-ins deliver their events through it.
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
};

}  // namespace Engine
