#pragma once
// Development aid: shows the measured frame rate twice a second. Runs on real time, so it
// keeps counting while the game clock is frozen during an ad.
#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {
class Text;
}

class DebugFpsController : public Engine::Component {
  public:
    static constexpr double DISPLAY_INTERVAL = 0.5;

    Engine::Text* TextDebugFps = nullptr;

    int32_t FrameCount() const { return frameCount; }
    double PrevTime() const { return prevTime; }

    void Start() override;
    void Update() override;

  private:
    int32_t frameCount = 0;
    double prevTime = 0;
};
