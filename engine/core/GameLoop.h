#pragma once
// One frame of the game. The order of its phases is fixed by Runtime::Frame; a system added
// here runs after the engine's own work of its phase.
#include <functional>

namespace Engine {

enum class FramePhase { Early, AfterUpdate, Physics, EndOfFrame };

class GameLoop {
  public:
    using System = std::function<void()>;
    // Systems run in the order they were added within their phase.
    static int AddSystem(FramePhase phase, System system);
    static void RemoveSystem(int handle);
    // The current runtime's frame.
    static void Frame(float unscaledDelta);
    // Frame loop: the added systems of one phase.
    static void RunSystems(FramePhase phase);
};

}  // namespace Engine
