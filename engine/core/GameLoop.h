#pragma once
// One frame of the game, in a fixed order:
//   clock -> scene load -> main-thread tasks -> early systems (input, UI events)
//   -> Start/Update -> after-update systems (tweens, routines) -> physics contacts
//   -> LateUpdate -> end-of-frame systems (audio) -> destroyed objects freed.
#include <functional>

namespace Engine {

enum class FramePhase { Early, AfterUpdate, Physics, EndOfFrame };

class GameLoop {
  public:
    using System = std::function<void()>;
    // Systems run in the order they were added within their phase.
    static int AddSystem(FramePhase phase, System system);
    static void RemoveSystem(int handle);
    static void Frame(float unscaledDelta);
    static void ClearSystems();
};

}  // namespace Engine
