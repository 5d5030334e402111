#pragma once
// The game in a window, once for every windowed back end: the back end (PlatformBackEnd)
// opens the surface, reports native events and shows frames; this does the rest. The
// portrait game area is letterboxed in the surface; the mouse, one touch or Space is the
// finger (PointerRouter), and a shown overlay takes every press and silences the game; a
// hidden window draws nothing and is muted. Frames are paced to the game's frame-rate
// target where the back end does not pace them itself.
//
// Environment: CATROAD_FULL_REDRAW=1 draws whole frames; CATROAD_CHECK_REDRAW=1 draws each
// screenshot's frame in full as well and logs the pixels that differ; CATROAD_REPORT_STATS=1
// prints "render-stats fps <n> busy-ms <ms> draw-calls <n> ..." to stderr once a second
// (busy = the frame's work without the pacing wait).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/FrameRenderer.h"
#include "engine/platform/FreedMemory.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBackEnd.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/windowed/Screenshots.h"

namespace Engine {

class WindowedPlatform : public Platform, private PlatformEvents {
  public:
    WindowedPlatform(std::unique_ptr<PlatformBackEnd> backEnd,
                     std::unique_ptr<FrameRenderer> renderer);
    ~WindowedPlatform() override;
    WindowedPlatform(const WindowedPlatform&) = delete;
    WindowedPlatform& operator=(const WindowedPlatform&) = delete;

    // Opens the back end's surface, the renderer, the sound and the devices. False when no
    // surface or renderer can be had.
    bool Open();

    bool PumpEvents() override;
    float FrameDelta() override;
    void Present() override;
    void SetBetweenFramesWork(std::function<bool()> queued) override {
        betweenFramesWork = std::move(queued);
    }
    bool Headless() const override { return false; }
    void SetOverlay(Overlay* overlay) override;
    std::unique_ptr<DataFolderLock> MakeDataFolderLock() override;
    void ShowStartFailure(std::string_view title, std::string_view text) override;

    // Mounts the back end's storage at `dataDir`, then calls `ready`; every save of the
    // persistent store is flushed to it from then on.
    void MountStorage(const std::string& dataDir, std::function<void()> ready);

    // Writes a PNG of the game area after drawing the first frame whose
    // Time::RealtimeSinceStartup() reaches `atSeconds`.
    void ScheduleScreenshot(std::string file, double atSeconds);
    bool ScreenshotsPending() const { return shots.Pending(); }
    // What the last frame cost.
    const RenderStats& LastFrameStats() const { return renderer->Stats(); }
    int DrawCalls() const { return LastFrameStats().drawCalls; }
    // The next frame is drawn whole, not just where it changed.
    void RedrawWhole() { renderer->Invalidate(); }

    const GameArea& Area() const { return pointer.Area(); }
    bool Hidden() const { return hidden; }

  protected:
    PlatformBackEnd& BackEnd() { return *backEnd; }

  private:
    void MouseDown(Vector2 pos) override;
    void MouseUp(Vector2 pos) override;
    void MouseMove(Vector2 pos) override;
    void TouchDown(long long finger, Vector2 pos) override;
    void TouchUp(long long finger, Vector2 pos) override;
    void TouchMove(long long finger, Vector2 pos) override;
    void KeyEvent(Key key, bool down) override;
    void Scroll(float notches, const Vector2* at) override;
    void Resized() override;
    void Visibility(bool hidden) override;
    void Exposed() override;
    void FocusLost() override;
    void Quit() override { quit = true; }
    void EarlyLog(LogLevel level, std::string text) override;

    void report(const Scene* scene);
    bool pointerHeld() const { return pointer.GameHeld() || pointer.OverlayHeld(); }

    std::unique_ptr<PlatformBackEnd> backEnd;
    std::unique_ptr<FrameRenderer> renderer;
    PointerRouter pointer;
    Overlay* overlay = nullptr;
    SurfaceSize surface;
    Screenshots shots;
    AudioBackend* audio = nullptr;  // owned by AudioBackend once set
    bool opened = false;
    bool storageMounted = false;
    bool quit = false;
    bool hidden = false;
    bool checkRedraw = false;  // each screenshot's frame is compared with a whole redraw
    FreedMemory freed;         // what the driver frees after its builds goes back to the system

    // The finger: the first touch down is the finger until it lifts; the mouse waits.
    bool touchDown = false;
    long long finger = 0;

    // Lines from Open, before the game has set up its log sinks: kept for the first frame.
    std::vector<std::pair<LogLevel, std::string>> earlyLog;

    // The frame clock and the reports.
    double lastDelta = 0, frameStart = 0, lastStats = 0;
    bool firstDelta = true;
    bool firstDrawn = false, firstReported = false, reportStats = false;
    std::function<bool()> betweenFramesWork;
    double statsLogAt = 5.0;
    int framesInSecond = 0;
    long redrawnInSecond = 0;  // pixels, summed over the frames of this second
    double busySeconds = 0;    // frame work (game and drawing), without the pacing wait
};

}  // namespace Engine
