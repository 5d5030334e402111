#pragma once
// The game in a desktop window: SDL2 for the window, input and GL context, OpenGL ES 3.0
// for drawing, OpenAL for sound. A portrait game area, letterboxed in a resizable,
// HiDPI-aware window (F11 for full screen); mouse, touch and the Space key are the
// finger. Frames are paced to the game's frame-rate target by sleeping.
//
// Environment: CATROAD_REPORT_FIRST_FRAME=1 prints "first-interactive-frame <seconds>"
// (since process start) to stderr once the game scene's first frame is on screen;
// CATROAD_REPORT_STATS=1 prints "render-stats fps <n> busy-ms <ms> draw-calls <n> ..."
// once a second (busy = the frame's work without the pacing sleep).
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Platform.h"
#include "engine/platform/windowed/RenderStats.h"

namespace Engine {

class DesktopPlatform : public Platform {
  public:
    DesktopPlatform();
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // Opens the window (0 = default size) and the sound device. False when no window or
    // GL ES 3 context can be had; the caller may then run headless.
    bool Open(int width, int height, bool fullscreen);
    // Writes a PNG of the game area after drawing the first frame whose
    // Time::RealtimeSinceStartup() reaches `atSeconds`.
    void ScheduleScreenshot(std::string file, double atSeconds);

    bool PumpEvents() override;
    float FrameDelta() override;
    void Present() override;
    bool Headless() const override { return false; }
    void SetOverlay(Overlay* overlay) override;
    // A message box over the window; it waits until the player closes it.
    void ShowStartFailure(std::string_view title, std::string_view text) override;

    // What the last frame cost.
    const RenderStats& LastFrameStats() const;
    // The next frame is drawn whole, not just where it changed.
    void RedrawWhole();
    int DrawCalls() const { return LastFrameStats().drawCalls; }
    bool ScreenshotsPending() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
