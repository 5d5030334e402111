#pragma once
// Timed routines: a step that runs once per frame on the game clock until it returns false
// or is stopped. Stepped by the tween system right after the tweens, so a routine started
// during a frame first runs on the next frame. Records are pooled; stepping allocates nothing.
#include <cstdint>
#include <functional>

namespace Engine {

class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();  // the step is not called again
    // Routines with an owner can be stopped together (Routines::StopOwner).
    RoutineHandle& SetOwner(const void* owner);
    bool operator==(const RoutineHandle&) const = default;

  private:
    friend struct RoutineAccess;
    RoutineHandle(uint32_t index, uint32_t generation) : index(index), generation(generation) {}
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live routine
};

namespace Routines {

// `step(dt)` gets the frame time (scaled unless ignoreTimeScale; 0 while the game is frozen)
// and returns whether to keep running.
RoutineHandle Start(std::function<bool(float dt)> step, bool ignoreTimeScale = false);
// Calls `cb` once, on the frame the accumulated time reaches `seconds`.
RoutineHandle Delay(float seconds, std::function<void()> cb, bool ignoreTimeScale = false);
int StopOwner(const void* owner);
void StopAll();
int RunningCount();
// Steps every routine once; the tween system calls this each frame.
void Update(float scaledDt, float unscaledDt);

}  // namespace Routines

}  // namespace Engine
