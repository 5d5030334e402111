#include "engine/platform/WindowedPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/WheelScroll.h"
#include "engine/prefs/PersistentStore.h"

namespace Engine {
namespace {

// Longest frame the game is told about: after a stall (a window drag, a breakpoint, a tab
// that comes back) the game steps on instead of leaping.
constexpr float MAX_FRAME_DELTA = 0.25f;

bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

}  // namespace

WindowedPlatform::WindowedPlatform(std::unique_ptr<PlatformBackEnd> backEnd_,
                                   std::unique_ptr<FrameRenderer> renderer_)
    : backEnd(std::move(backEnd_)), renderer(std::move(renderer_)) {}

WindowedPlatform::~WindowedPlatform() {
    if (storageMounted) PersistentStore::SetAfterSaveHook({});
    // Sound first: the back end must not outlive its device, nor the sources their back end.
    if (audio) {
        AudioBackend::SetCurrent(nullptr);
        audio = nullptr;
    }
    Host::SetVibrateHook({});
    Host::SetNetworkProbe(nullptr);
    if (backEnd->SurfaceOpen()) {
        // GL objects go while their context is current.
        backEnd->MakeSurfaceCurrent();
        renderer.reset();
    }
    backEnd->CloseSurface();
}

bool WindowedPlatform::Open() {
    if (!backEnd->OpenSurface(*this)) return false;
    if (!renderer->Init()) {
        EarlyLog(LogLevel::Error, "window: the renderer could not be set up");
        return false;
    }
    if (!envFlag("CATROAD_FULL_REDRAW") && backEnd->OpenDamagePresent()) {
        renderer->SetPartialRedraw(true);
        EarlyLog(LogLevel::Info, "render: redrawing only what changes");
    }
    checkRedraw = envFlag("CATROAD_CHECK_REDRAW");
    Resized();

    std::string whyNoSound;
    if (auto sound = backEnd->OpenAudio(whyNoSound)) {
        audio = sound.get();
        AudioBackend::SetCurrent(std::move(sound));
    } else {
        EarlyLog(LogLevel::Warning, fmt::format("audio: {}; playing silently", whyNoSound));
    }
    Host::SetHasVibrator(backEnd->HasVibrator());
    Host::SetNetworkProbe(backEnd->NetworkProbe());
    PlatformBackEnd* native = backEnd.get();
    Host::SetVibrateHook([native](long ms) { native->Vibrate(std::max(0L, ms)); });
    backEnd->OpenDevices(*this);

    opened = true;
    if (overlay) overlay->SetInteractive(true);
    reportStats = envFlag("CATROAD_REPORT_STATS");
    lastStats = backEnd->Seconds();
    return true;
}

void WindowedPlatform::SetOverlay(Overlay* o) {
    if (overlay && overlay != o) overlay->SetInteractive(false);
    overlay = o;
    pointer.SetOverlay(o);
    if (renderer) renderer->SetOverlay(o);
    // Someone is in front of the screen: a shown panel waits for its close button.
    if (o && opened) o->SetInteractive(true);
}

std::unique_ptr<DataFolderLock> WindowedPlatform::MakeDataFolderLock() {
    return backEnd->MakeDataFolderLock();
}

void WindowedPlatform::ShowStartFailure(std::string_view title, std::string_view text) {
    backEnd->ShowStartFailure(title, text);
}

void WindowedPlatform::MountStorage(const std::string& dataDir, std::function<void()> ready) {
    storageMounted = true;
    PlatformBackEnd* native = backEnd.get();
    PersistentStore::SetAfterSaveHook([native] { native->FlushStorage(); });
    backEnd->MountStorage(dataDir, std::move(ready));
}

void WindowedPlatform::ScheduleScreenshot(std::string file, double atSeconds) {
    shots.Add(std::move(file), atSeconds);
}

void WindowedPlatform::EarlyLog(LogLevel level, std::string text) {
    // A failed opening may lead to a headless run or end the page: errors show at once.
    if (level == LogLevel::Error) std::fprintf(stderr, "catroad: %s\n", text.c_str());
    earlyLog.emplace_back(level, std::move(text));
}

// Input. One-touch game: a touch is the finger only while nothing else holds the pointer,
// and the mouse is ignored while a finger is down.
void WindowedPlatform::MouseDown(Vector2 pos) {
    if (touchDown || pointerHeld()) return;
    pointer.Down(pos);
}

void WindowedPlatform::MouseUp(Vector2 pos) {
    if (!touchDown) pointer.Up(pos);
}

void WindowedPlatform::MouseMove(Vector2 pos) {
    if (!touchDown) pointer.Move(pos);
}

void WindowedPlatform::TouchDown(long long id, Vector2 pos) {
    if (touchDown || pointerHeld()) return;
    touchDown = true;
    finger = id;
    pointer.Down(pos);
}

void WindowedPlatform::TouchUp(long long id, Vector2 pos) {
    if (!touchDown || id != finger) return;
    touchDown = false;
    pointer.Up(pos);
}

void WindowedPlatform::TouchMove(long long id, Vector2 pos) {
    if (touchDown && id == finger) pointer.Move(pos);
}

void WindowedPlatform::KeyEvent(Key key, bool down) {
    pointer.KeyEvent(key, down);
}

void WindowedPlatform::Scroll(float notches, const Vector2* at) {
    if (pointer.OverlayShowing()) return;
    Input::QueueScroll(notches);
    Vector2 p;
    if (at && Letterbox::ToGame(pointer.Area(), surface.drawableH, *at, surface.pixelsPerUnit, p))
        WheelScroll::Scroll(p, notches);
}

void WindowedPlatform::FocusLost() {
    if (pointerHeld()) pointer.Up({-1, -1});
    touchDown = false;
}

void WindowedPlatform::Resized() {
    surface = backEnd->MeasureSurface();
    const GameArea area = Letterbox::Fit(surface.drawableW, surface.drawableH);
    renderer->Invalidate();
    Screen::SetSize(area.width, area.height, surface.dpi);
    pointer.SetArea(area, surface.drawableH, surface.pixelsPerUnit);
}

void WindowedPlatform::Visibility(bool h) {
    if (h == hidden) return;
    hidden = h;
    if (!h) renderer->Invalidate();
    AudioBackend::Current().SetMuted(AudioBackend::MuteCause::WindowHidden, h);
}

void WindowedPlatform::Exposed() {
    renderer->Invalidate();
}

bool WindowedPlatform::PumpEvents() {
    backEnd->PollEvents();
    return !quit;
}

float WindowedPlatform::FrameDelta() {
    const double now = backEnd->Seconds();
    frameStart = now;
    if (firstDelta) {
        firstDelta = false;
        lastDelta = now;
        return 1.0f / static_cast<float>(std::max(1, Time::TargetFrameRate()));
    }
    const float dt = static_cast<float>(now - lastDelta);
    lastDelta = now;
    return std::clamp(dt, 0.0f, MAX_FRAME_DELTA);
}

void WindowedPlatform::Present() {
    // A full-screen overlay (an ad) brings its own sound: the game is silent while it is up
    // and heard again however it ended, below the game's sound layer, as for a hidden window.
    AudioBackend::Current().SetMuted(AudioBackend::MuteCause::Overlay, pointer.OverlayShowing());
    if (!earlyLog.empty()) {
        for (auto& [level, text] : earlyLog) Log::Write(level, text);
        earlyLog.clear();
        earlyLog.shrink_to_fit();
    }
    const Scene* scene = SceneManager::ActiveScene();
    const GameArea& area = pointer.Area();
    // Hidden, nothing is drawn, but due screenshots still are.
    if (!hidden || shots.Pending()) {
        const std::vector<PixelRect>* drawn =
            &renderer->DrawFrame(scene, area, surface.drawableW, surface.drawableH);
        shots.TakeDue(Time::RealtimeSinceStartup(), [&](const std::string& file) {
            if (checkRedraw && renderer->PartialRedraw())
                drawn =
                    &renderer->CheckAgainstWhole(scene, area, surface.drawableW, surface.drawableH);
            if (renderer->SaveArea(area, file))
                Log::InfoF("screenshot: {} ({} x {}) at {:.3f} s", file, area.width, area.height,
                           Time::RealtimeSinceStartup());
            else
                Log::ErrorF("screenshot: cannot write {}", file);
        });
        // What the back buffer holds after a swap is undefined.
        if (!backEnd->PresentFrame(*drawn, area) && renderer->PartialRedraw())
            renderer->Invalidate();
    }
    report(scene);
    // What the first frame could do without is built once it is on screen, and the heap is
    // trimmed from then on (never before it: it would only put the first frame off).
    if (firstReported) {
        renderer->CompileDeferred();
        freed.TrimIfGrown(backEnd->Seconds());
    }
    int fps = Time::TargetFrameRate();
    if (fps <= 0) fps = 60;
    // Hidden, nothing is drawn: wake less often.
    if (hidden) fps = std::min(fps, 10);
    // Starting up, a frame that leaves work for the next one (a scene to load, a service's
    // answer, service work run before it) is followed at once: waiting would only put off
    // the first frame of the game.
    const bool startStepWaits =
        !firstReported && (SceneManager::LoadPending() || MainThread::AnyDue() ||
                           (betweenFramesWork && betweenFramesWork()));
    if (!startStepWaits) backEnd->AwaitNextFrame(1.0 / fps);
}

void WindowedPlatform::report(const Scene* scene) {
    const RenderStats& st = renderer->Stats();
    if (!firstDrawn) {
        firstDrawn = true;
        backEnd->FirstFrame();
    }
    if (!firstReported && scene && scene->BuildIndex() >= 1) {
        firstReported = true;
        const double seconds = backEnd->SecondsSinceLaunch();
        backEnd->FirstInteractiveFrame(seconds);
        Log::InfoF("render: first game frame after {:.3f} s", seconds);
    }
    const double now = backEnd->Seconds();
    ++framesInSecond;
    redrawnInSecond += st.redrawnPixels;
    busySeconds += now - frameStart;
    if (now - lastStats >= 1.0) {
        if (reportStats)
            std::fprintf(stderr,
                         "render-stats fps %d busy-ms %.2f draw-calls %d instances %d "
                         "ui-vertices %d particles %d redrawn-px-mean %ld\n",
                         framesInSecond, busySeconds * 1000.0 / std::max(1, framesInSecond),
                         st.drawCalls, st.instances, st.uiVertices, st.particles,
                         redrawnInSecond / std::max(1, framesInSecond));
        lastStats = now;
        framesInSecond = 0;
        redrawnInSecond = 0;
        busySeconds = 0;
    }
    const double t = Time::RealtimeSinceStartup();
    if (t >= statsLogAt) {
        statsLogAt = t + 5.0;
        if (Log::Passes(LogLevel::Info))
            Log::InfoF(
                "render: {} draw calls per frame ({} instances, {} UI vertices; {} passes, at "
                "most {} in one)",
                st.drawCalls, st.instances, st.uiVertices, st.passes, st.busiestPassDrawCalls);
    }
}

}  // namespace Engine
