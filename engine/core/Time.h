#pragma once
// The game clock. The platform back end owns it and advances it once per frame;
// headless runs step it by a fixed 1/45 s.
#include <cstdint>

namespace Engine {

class Time {
  public:
    static float DeltaTime();          // scaled by TimeScale
    static float UnscaledDeltaTime();  // real frame time
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double TimeSinceStart();        // scaled, summed
    static double RealtimeSinceStartup();  // unscaled, summed
    static int64_t FrameCount();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static constexpr int DEFAULT_FRAME_RATE = 45;

    // Back end only: start a new frame that lasted `unscaledDelta` seconds.
    static void BeginFrame(float unscaledDelta);
};

}  // namespace Engine
