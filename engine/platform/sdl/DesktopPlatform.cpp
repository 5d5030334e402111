#include "engine/platform/sdl/DesktopPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/sdl/NetworkInterfaces.h"
#include "engine/platform/sdl/SubBufferPresent.h"
#include "engine/platform/windowed/OpenAlAudio.h"
#include "engine/platform/windowed/Renderer.h"
#include "engine/platform/windowed/Screenshots.h"
#include "engine/platform/windowed/WheelScroll.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// Longest frame the game is told about: after a stall (a window drag, a breakpoint) the
// game steps on instead of leaping.
constexpr float MAX_FRAME_DELTA = 0.25f;

// Seconds since the kernel started this process, so launch figures include loading.
double secondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command: state is field 3, starttime field 22.
    size_t pos = close + 2;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = stat.find(' ', pos) + 1;
    if (pos == std::string::npos || pos == 0) return -1;
    double ticks = std::strtod(stat.c_str() + pos, nullptr);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - ticks / hz;
}

bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

}  // namespace

struct DesktopPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Haptic* haptic = nullptr;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    Screenshots shots;
    std::vector<uint8_t> readback, cheapFrame;
    SubBufferPresent subBuffer;
    bool checkRedraw = false;  // each screenshot's frame is compared with a whole redraw
    bool swapNext = true;
    GameArea area;
    int drawableW = 1, drawableH = 1, windowW = 1, windowH = 1;
    bool quit = false;
    bool hidden = false;
    bool fullscreen = false;
    int windowedW = 0, windowedH = 0;
    bool sdlUp = false;
    OpenAlAudio* audio = nullptr;  // owned by AudioBackend once set

    // The finger: the mouse, one touch, or Space (which the event system routes itself).
    bool touchDown = false;
    SDL_FingerID finger = 0;
    PointerRouter pointer;
    Overlay* overlay = nullptr;
    bool opened = false;

    bool overlayShowing() const { return pointer.OverlayShowing(); }

    Clock::time_point lastDelta, nextFrame, lastStats;
    bool firstDelta = true;
    bool reportFirst = false, reportStats = false, firstReported = false;
    double statsLogAt = 5.0;
    int framesInSecond = 0;
    long redrawnInSecond = 0;  // pixels, summed over the frames of this second
    double busySeconds = 0;    // frame work (game and drawing), without the pacing sleep
    Clock::time_point frameStart;

    // Lines from Open, before the game has set up its log sinks: kept for the first frame.
    // Errors also go to stderr at once, as a failed Open leads to a headless run.
    std::vector<std::pair<LogLevel, std::string>> earlyLog;
    void early(LogLevel level, std::string text) {
        if (level == LogLevel::Error) std::fprintf(stderr, "catroad: %s\n", text.c_str());
        earlyLog.emplace_back(level, std::move(text));
    }

    void updateSize() {
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        SDL_GetWindowSize(window, &windowW, &windowH);
        area = Letterbox::Fit(drawableW, drawableH);
        // The driver resizes its back buffer at a swap: swap once, then draw whole.
        swapNext = true;
        renderer->Invalidate();
        float dpi = 160.0f;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0)
            dpi = ddpi * (windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f);
        Screen::SetSize(area.width, area.height, dpi);
        pointer.SetArea(area, drawableH, pixelScale());
    }

    Vector2 pixelScale() const {
        return {windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f,
                windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.0f};
    }

    void setHidden(bool h) {
        if (h == hidden) return;
        hidden = h;
        if (!h) renderer->Invalidate();
        AudioBackend::Current().SetMuted(AudioBackend::MuteCause::WindowHidden, h);
    }

    // Window positions (top-left origin, window units).
    void pointerDown(Vector2 pos) { pointer.Down(pos); }
    void pointerUp(Vector2 pos) { pointer.Up(pos); }
    void pointerMove(Vector2 pos) { pointer.Move(pos); }

    void toggleFullscreen() {
        fullscreen = !fullscreen;
        if (fullscreen) {
            SDL_GetWindowSize(window, &windowedW, &windowedH);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            // Without a window manager nobody restores the old size: do it here.
            if (windowedW > 0 && windowedH > 0) SDL_SetWindowSize(window, windowedW, windowedH);
        }
        updateSize();
    }

    void key(SDL_Keycode k, bool down, bool repeat) {
        if (repeat) return;
        switch (k) {
            case SDLK_SPACE:
                pointer.KeyEvent(Key::Space, down);
                break;
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                pointer.KeyEvent(Key::Escape, down);
                break;
            case SDLK_F11:
                if (down) toggleFullscreen();
                Input::QueueKey(Key::F11, down);
                break;
            default:
                break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        setHidden(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The window system may have lost what was shown.
                        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) renderer->Invalidate();
                        setHidden(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                setHidden(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setHidden(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    pointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID && !overlayShowing()) {
                    float notches = static_cast<float>(e.wheel.y);
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    Input::QueueScroll(notches);
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    Vector2 p;
                    if (Letterbox::ToGame(area, drawableH,
                                          {static_cast<float>(mx), static_cast<float>(my)},
                                          pixelScale(), p))
                        WheelScroll::Scroll(p, notches);
                }
                break;
            case SDL_FINGERDOWN:
                // One-touch game: the first finger down is the finger until it lifts.
                if (!touchDown && !pointer.GameHeld()) {
                    touchDown = true;
                    finger = e.tfinger.fingerId;
                    pointerDown({e.tfinger.x * static_cast<float>(windowW),
                                 e.tfinger.y * static_cast<float>(windowH)});
                }
                break;
            case SDL_FINGERUP:
                if (touchDown && e.tfinger.fingerId == finger) {
                    touchDown = false;
                    pointerUp({e.tfinger.x * static_cast<float>(windowW),
                               e.tfinger.y * static_cast<float>(windowH)});
                }
                break;
            case SDL_FINGERMOTION:
                if (touchDown && e.tfinger.fingerId == finger)
                    pointerMove({e.tfinger.x * static_cast<float>(windowW),
                                 e.tfinger.y * static_cast<float>(windowH)});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            default:
                break;
        }
    }

    void takeScreenshot(const std::string& file) {
        const size_t n = static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4;
        readback.resize(n);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     readback.data());
        if (Screenshots::WritePng(file, area.width, area.height, readback))
            Log::InfoF("screenshot: {} ({} x {}) at {:.3f} s", file, area.width, area.height,
                       Time::RealtimeSinceStartup());
        else
            Log::ErrorF("screenshot: cannot write {}", file);
    }

    void readArea(std::vector<uint8_t>& out) {
        out.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     out.data());
    }

    // Draws the frame just drawn the cheap way again in full and logs how many pixels differ.
    const std::vector<PixelRect>* checkAgainstWhole(const Scene* scene) {
        readArea(cheapFrame);
        const long cheap = renderer->Stats().redrawnPixels;
        renderer->Invalidate();
        const std::vector<PixelRect>* drawn =
            &renderer->DrawFrame(scene, area, drawableW, drawableH);
        readArea(readback);
        long differ = 0;
        for (size_t i = 0; i + 3 < readback.size(); i += 4)
            if (std::memcmp(&readback[i], &cheapFrame[i], 4) != 0) ++differ;
        Log::InfoF("redraw-check: {} of {} pixels differ from the whole frame ({} redrawn)", differ,
                   static_cast<long>(area.width) * area.height, cheap);
        return drawn;
    }

    void present(const std::vector<PixelRect>& drawn) {
        if (!renderer->PartialRedraw() || swapNext) {
            SDL_GL_SwapWindow(window);
            // What the back buffer holds after a swap is undefined.
            if (renderer->PartialRedraw()) renderer->Invalidate();
            swapNext = false;
            return;
        }
        for (const PixelRect& r : drawn) {
            if (r == PixelRect{0, 0, area.width, area.height})
                subBuffer.Copy(0, 0, drawableW, drawableH);  // the bars too
            else
                subBuffer.Copy(area.x + r.x0, area.y + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        }
    }

    void pace() {
        int fps = Time::TargetFrameRate();
        if (fps <= 0) fps = 60;
        // Hidden, nothing is drawn: wake less often.
        if (hidden) fps = std::min(fps, 10);
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        nextFrame += period;
        // Far behind (a stall): start the rhythm afresh instead of rushing to catch up.
        if (nextFrame + period < now) nextFrame = now;
        std::this_thread::sleep_until(nextFrame);
    }

    void report(const Scene* scene) {
        const RenderStats& st = renderer->Stats();
        if (!firstReported && scene && scene->BuildIndex() >= 1) {
            firstReported = true;
            if (reportFirst)
                std::fprintf(stderr, "first-interactive-frame %.3f\n", secondsSinceProcessStart());
            Log::InfoF("render: first game frame after {:.3f} s", secondsSinceProcessStart());
        }
        const auto now = Clock::now();
        ++framesInSecond;
        redrawnInSecond += st.redrawnPixels;
        busySeconds += std::chrono::duration<double>(now - frameStart).count();
        if (now - lastStats >= std::chrono::seconds(1)) {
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
        double t = Time::RealtimeSinceStartup();
        if (t >= statsLogAt) {
            statsLogAt = t + 5.0;
            if (Log::Passes(LogLevel::Info))
                Log::InfoF("render: {} draw calls per frame ({} instances, {} UI vertices)",
                           st.drawCalls, st.instances, st.uiVertices);
        }
    }
};

DesktopPlatform::DesktopPlatform() : impl(std::make_unique<Impl>()) {}

DesktopPlatform::~DesktopPlatform() {
    Impl& d = *impl;
    // Sound first: the back end must not outlive its device, nor the sources their back end.
    if (d.audio) {
        AudioBackend::SetCurrent(nullptr);
        d.audio = nullptr;
    }
    Host::SetVibrateHook({});
    Host::SetNetworkProbe(nullptr);
    if (d.haptic) SDL_HapticClose(d.haptic);
    if (d.context) {
        // GL objects go while their context is current.
        d.renderer.reset();
        SDL_GL_DeleteContext(d.context);
    }
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.sdlUp) SDL_Quit();
}

bool DesktopPlatform::Open(int width, int height, bool fullscreen) {
    Impl& d = *impl;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        d.early(LogLevel::Error, fmt::format("window: SDL cannot start: {}", SDL_GetError()));
        return false;
    }
    d.sdlUp = true;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &usable);
        Letterbox::DefaultWindowSize(usable.w, usable.h, width, height);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling smooths the block edges; fall back to none where it is not offered.
    const char* msaaEnv = std::getenv("CATROAD_MSAA");
    // Mesa told to rasterise in software: skip the multisampled try (see below) at once.
    const int wanted = msaaEnv                            ? std::clamp(std::atoi(msaaEnv), 0, 8)
                       : envFlag("LIBGL_ALWAYS_SOFTWARE") ? 0
                                                          : 4;
    for (int samples : {wanted, 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        d.window = SDL_CreateWindow("catroad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
        if (d.window) d.context = SDL_GL_CreateContext(d.window);
        // A software rasteriser pays for every sample on the CPU: drop the multisampling
        // there unless asked for.
        if (d.context && samples > 0 && !msaaEnv) {
            const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            std::string_view name = gpu ? gpu : "";
            if (name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
                name.find("SwiftShader") != name.npos) {
                SDL_GL_DeleteContext(d.context);
                d.context = nullptr;
            }
        }
        if (d.context) break;
        if (d.window) SDL_DestroyWindow(d.window);
        d.window = nullptr;
    }
    if (!d.context) {
        d.early(LogLevel::Error,
                fmt::format("window: no OpenGL ES 3.0 context: {}", SDL_GetError()));
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // pacing sleeps; vsync at 60 Hz would fight a 45 fps target
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d.early(LogLevel::Info,
            fmt::format("window: {} on {}", version ? version : "?", gpu ? gpu : "?"));
    if (!d.renderer->Init()) {
        d.early(LogLevel::Error, "window: the renderer could not be set up");
        return false;
    }
    if (!envFlag("CATROAD_FULL_REDRAW") && d.subBuffer.Init()) {
        d.renderer->SetPartialRedraw(true);
        d.early(LogLevel::Info, "render: redrawing only what changes");
    }
    d.checkRedraw = envFlag("CATROAD_CHECK_REDRAW");
    d.fullscreen = fullscreen;
    d.updateSize();

    std::string whyNoSound;
    if (auto audio = OpenAlAudio::Open(whyNoSound)) {
        d.audio = audio.get();
        d.early(LogLevel::Info, fmt::format("audio: OpenAL on {}", audio->DeviceName()));
        AudioBackend::SetCurrent(std::move(audio));
    } else {
        d.early(LogLevel::Warning, fmt::format("audio: {}; playing silently", whyNoSound));
    }
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        d.haptic = SDL_HapticOpen(0);
        if (d.haptic && SDL_HapticRumbleInit(d.haptic) != 0) {
            SDL_HapticClose(d.haptic);
            d.haptic = nullptr;
        }
    }
    SDL_Haptic* haptic = d.haptic;
    Host::SetNetworkProbe(&AnyNetworkInterfaceUp);
    Host::SetVibrateHook([haptic](long ms) {
        if (haptic) SDL_HapticRumblePlay(haptic, 0.6f, static_cast<Uint32>(std::max(0L, ms)));
    });

    d.opened = true;
    if (d.overlay) d.overlay->SetInteractive(true);

    d.reportFirst = envFlag("CATROAD_REPORT_FIRST_FRAME");
    d.reportStats = envFlag("CATROAD_REPORT_STATS");
    d.lastDelta = d.nextFrame = d.lastStats = Clock::now();
    return true;
}

void DesktopPlatform::SetOverlay(Overlay* overlay) {
    Impl& d = *impl;
    if (d.overlay && d.overlay != overlay) d.overlay->SetInteractive(false);
    d.overlay = overlay;
    d.pointer.SetOverlay(overlay);
    if (d.renderer) d.renderer->Panel().SetOverlay(overlay);
    // Someone is in front of the screen: a shown panel waits for its close button.
    if (overlay && d.opened) overlay->SetInteractive(true);
}

void DesktopPlatform::ScheduleScreenshot(std::string file, double atSeconds) {
    impl->shots.Add(std::move(file), atSeconds);
}

bool DesktopPlatform::ScreenshotsPending() const {
    return impl->shots.Pending();
}

void DesktopPlatform::RedrawWhole() {
    impl->renderer->Invalidate();
}

const RenderStats& DesktopPlatform::LastFrameStats() const {
    return impl->renderer->Stats();
}

void DesktopPlatform::ShowStartFailure(std::string_view title, std::string_view text) {
    const std::string t(title), m(text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), impl->window);
}

bool DesktopPlatform::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl->handle(e);
    Uint32 wf = SDL_GetWindowFlags(impl->window);
    impl->setHidden((wf & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0);
    return !impl->quit;
}

float DesktopPlatform::FrameDelta() {
    Impl& d = *impl;
    const auto now = Clock::now();
    if (d.firstDelta) {
        d.firstDelta = false;
        d.lastDelta = now;
        d.frameStart = now;
        return 1.0f / static_cast<float>(std::max(1, Time::TargetFrameRate()));
    }
    float dt = std::chrono::duration<float>(now - d.lastDelta).count();
    d.lastDelta = now;
    d.frameStart = now;
    return std::clamp(dt, 0.0f, MAX_FRAME_DELTA);
}

void DesktopPlatform::Present() {
    Impl& d = *impl;
    // A full-screen overlay (an ad) brings its own sound: the game is silent while it is up
    // and heard again however it ended, below the game's sound layer, as for a hidden window.
    AudioBackend::Current().SetMuted(AudioBackend::MuteCause::Overlay, d.overlayShowing());
    if (!d.earlyLog.empty()) {
        for (auto& [level, text] : d.earlyLog) Log::Write(level, text);
        d.earlyLog.clear();
        d.earlyLog.shrink_to_fit();
    }
    const Scene* scene = SceneManager::ActiveScene();
    // Hidden, nothing is drawn, but due screenshots still are.
    const bool shotDue = d.shots.Pending();
    if (!d.hidden || shotDue) {
        const std::vector<PixelRect>* drawn =
            &d.renderer->DrawFrame(scene, d.area, d.drawableW, d.drawableH);
        d.shots.TakeDue(Time::RealtimeSinceStartup(), [&](const std::string& file) {
            if (d.checkRedraw && d.renderer->PartialRedraw()) drawn = d.checkAgainstWhole(scene);
            d.takeScreenshot(file);
        });
        d.present(*drawn);
    }
    d.report(scene);
    // What the first frame could do without is built once it is on screen.
    if (d.firstReported) d.renderer->CompileDeferred();
    d.pace();
}

}  // namespace Engine
