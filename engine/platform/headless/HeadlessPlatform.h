#pragma once
// No window, no sound device: a fixed 1/45 s step, as fast as the CPU allows.
#include "engine/platform/Platform.h"

namespace Engine {

class HeadlessPlatform : public Platform {
  public:
    static constexpr float STEP = 1.0f / 45.0f;
    bool PumpEvents() override { return !quit; }
    float FrameDelta() override { return STEP; }
    void Present() override {}
    bool Headless() const override { return true; }
    void RequestQuit() { quit = true; }

  private:
    bool quit = false;
};

}  // namespace Engine
