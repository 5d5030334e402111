#pragma once
// The game in a desktop window: SDL2 for the window, input, GL context and sound device,
// OpenGL ES 3.0 for drawing, our own mixer for sound. A resizable, HiDPI-aware window (F11 for full
// screen); mouse, touch and the Space key are the finger. Frames are paced to the game's frame-rate
// target by sleeping. What is not SDL's is WindowedPlatform's.
//
// Environment: CATROAD_REPORT_FIRST_FRAME=1 prints "first-interactive-frame <seconds>"
// (since process start) to stderr once the game scene's first frame is on screen;
// CATROAD_MSAA=N asks for N samples; CATROAD_SOUND_FILE=FILE.wav writes the sound to a
// mono WAV file in real time instead of playing it.
#include "engine/platform/WindowedPlatform.h"

namespace Engine {

class DesktopPlatform : public WindowedPlatform {
  public:
    DesktopPlatform();

    // Opens the window (0 = default size) and the sound device. False when no window or
    // GL ES 3 context can be had; the caller may then run headless.
    bool Open(int width, int height, bool fullscreen);
};

}  // namespace Engine
