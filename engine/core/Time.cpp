/*
 * Turns the raw length of a frame into the clock values the getters return, all held by the
 * current Runtime. BeginFrame does the arithmetic once, so a new scale reaches the deltas only at
 * the next BeginFrame.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
ClockState& clock() {
    return Runtime::Current().Clock();
}
}  // namespace

float Time::DeltaTime() {
    return clock().delta;
}
float Time::UnscaledDeltaTime() {
    return clock().unscaledDelta;
}
float Time::TimeScale() {
    return clock().scale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, which halts scaled time instead of running it backwards.
    clock().scale = std::max(0.0f, scale);
}
double Time::TimeSinceStart() {
    return clock().scaledTotal;
}
double Time::RealtimeSinceStartup() {
    return clock().realTotal;
}
int64_t Time::FrameCount() {
    return clock().frame;
}
int Time::TargetFrameRate() {
    return clock().target;
}
void Time::SetTargetFrameRate(int fps) {
    clock().target = fps > 0 ? fps : DEFAULT_FRAME_RATE;
}

void Time::BeginFrame(float unscaledDelta) {
    ClockState& c = clock();
    // A stall (debugger, suspended window) must not teleport the game.
    c.unscaledDelta = std::clamp(unscaledDelta, 0.0f, 0.25f);
    // At scale 0.5 a 2 s stall counts as 0.25 s unscaled and 0.125 s scaled; both totals sum these
    // clamped values, not wall time.
    c.delta = c.unscaledDelta * c.scale;
    c.realTotal += c.unscaledDelta;
    c.scaledTotal += c.delta;
    ++c.frame;
}

}  // namespace Engine
