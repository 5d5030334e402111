/*
 * Backs the windowed platform with SDL: it opens a window with an OpenGL ES 3.0 context, turns SDL
 * events into PlatformEvents calls, presents frames and paces them. DesktopPlatform::Open stores
 * the wished size in SdlBackEnd, whose OpenSurface makes the window and keeps the PlatformEvents
 * it reports to, so that has to succeed before events are polled or frames presented. Sound opens
 * on a second thread meanwhile and is collected by OpenAudio. MeasureSurface refreshes the sizes
 * that touch input and PresentFrame rely on. CloseSurface undoes the work and may be called twice.
 */
#include "engine/platform/sdl/DesktopPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/sdl/NetworkInterfaces.h"
#include "engine/platform/sdl/SdlSoundOutput.h"
#include "engine/platform/sdl/SubBufferPresent.h"
#include "engine/platform/windowed/GlFrameRenderer.h"
#include "engine/platform/windowed/MixerAudio.h"
#include "engine/platform/windowed/WaveFileOutput.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the kernel started this process, so launch figures include loading.
double secondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted from the last ')' on.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command: state is field 3, starttime field 22.
    size_t pos = close + 2;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = stat.find(' ', pos) + 1;
    if (pos == std::string::npos || pos == 0) return -1;
    double ticks = std::strtod(stat.c_str() + pos, nullptr);
    // The start time is in clock ticks since boot, and CLOCK_BOOTTIME counts from boot too, time
    // asleep included. With 100 ticks a second, 50000 ticks and a clock of 503.2 s give 3.2 s.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - ticks / hz;
}

bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    // Unset, empty and anything that begins with '0' count as off.
    return v && *v && *v != '0';
}

// The sound card through SDL, or with CATROAD_SOUND_FILE a mono WAV file written in real
// time instead (for checking what a run played, without a sound card).
std::unique_ptr<MixerAudio> openSound(std::string& whyNot) {
    const char* file = std::getenv("CATROAD_SOUND_FILE");
    const bool toFile = file && *file;
    // The mixer has to exist before the output, which is opened on it and then handed back to the
    // same object: one channel for the file, two for the sound card.
    auto audio = std::make_unique<MixerAudio>(toFile ? 1 : 2);
    std::unique_ptr<SoundOutput> out;
    if (toFile)
        out = WaveFileOutput::Open(audio->GetMixer(), file, whyNot);
    else
        out = SdlSoundOutput::Open(audio->GetMixer(), whyNot);
    if (!out) return nullptr;
    audio->SetOutput(std::move(out));
    return audio;
}

}  // namespace

// SDL's side of WindowedPlatform. A non-null context is what marks the surface as open; the
// window, context, haptic device and SDL itself belong to this object and are released in
// CloseSurface.
class SdlBackEnd : public PlatformBackEnd {
  public:
    int width = 0, height = 0;  // asked for; 0 = default size
    bool fullscreen = false;

    ~SdlBackEnd() override { CloseSurface(); }

    bool OpenSurface(PlatformEvents& to) override;
    bool OpenDamagePresent() override {
        damagePresent = subBuffer.Init();
        return damagePresent;
    }
    SurfaceSize MeasureSurface() override;
    void OpenDevices(PlatformEvents& to) override;
    bool SurfaceOpen() const override { return context != nullptr; }
    void CloseSurface() override;

    void PollEvents() override;
    bool PresentFrame(const std::vector<PixelRect>& drawn, const GameArea& area) override;
    void AwaitNextFrame(double periodSeconds) override;

    double Seconds() override {
        // A steady clock with an arbitrary zero: only differences between two readings mean
        // anything.
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    }
    double SecondsSinceLaunch() override { return secondsSinceProcessStart(); }
    void FirstInteractiveFrame(double seconds) override {
        if (envFlag("CATROAD_REPORT_FIRST_FRAME"))
            std::fprintf(stderr, "first-interactive-frame %.3f\n", seconds);
    }

    std::unique_ptr<AudioBackend> OpenAudio(std::string& whyNot) override {
        // get() waits for the opening thread and empties the future, so a later call opens the
        // sound anew on the calling thread. soundWhyNot is read only after that wait, when the
        // thread no longer writes to it.
        auto audio = soundDevice.valid() ? soundDevice.get() : openSound(soundWhyNot);
        if (audio)
            events->EarlyLog(LogLevel::Info,
                             fmt::format("audio: playing through {}", audio->OutputName()));
        else
            whyNot = soundWhyNot;
        return audio;
    }
    Host::NetworkProbe NetworkProbe() const override { return &AnyNetworkInterfaceUp; }
    void Vibrate(long ms) override {
        if (haptic) SDL_HapticRumblePlay(haptic, 0.6f, static_cast<Uint32>(ms));
    }
    // A message box over the window; it waits until the player closes it.
    void ShowStartFailure(std::string_view title, std::string_view text) override {
        // Copied because SDL wants null-terminated text, which a string_view does not promise.
        const std::string t(title), m(text);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), window);
    }

  private:
    void handle(const SDL_Event& e);
    void key(SDL_Keycode k, bool down, bool repeat);
    void toggleFullscreen();
    Vector2 touchPoint(const SDL_TouchFingerEvent& f) const {
        // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide
        // becomes 400, the same units as the mouse events.
        return {f.x * static_cast<float>(windowW), f.y * static_cast<float>(windowH)};
    }

    PlatformEvents* events = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Haptic* haptic = nullptr;
    SubBufferPresent subBuffer;
    bool damagePresent = false;
    // Makes the next present swap the whole buffer even when partial copies are available; true at
    // first, so the first frame is a swap.
    bool swapNext = true;
    int drawableW = 1, drawableH = 1, windowW = 1, windowH = 1;
    // The window's size before the last switch to fullscreen; stays 0 until toggleFullscreen has
    // made one.
    int windowedW = 0, windowedH = 0;
    bool sdlUp = false;
    Clock::time_point nextFrame;
    // The sound device opens on a thread of its own while the window and its context are
    // made; OpenAudio waits for it (and so does CloseSurface when it goes unasked).
    std::string soundWhyNot;
    // Valid from OpenSurface until OpenAudio or CloseSurface takes the result.
    std::future<std::unique_ptr<MixerAudio>> soundDevice;
};

bool SdlBackEnd::OpenSurface(PlatformEvents& to) {
    events = &to;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        to.EarlyLog(LogLevel::Error, fmt::format("window: SDL cannot start: {}", SDL_GetError()));
        return false;
    }
    // Set at once, so that CloseSurface shuts SDL down even if no window or context comes of it.
    sdlUp = true;
    // Once SDL is up, its audio starts beside the window (a sound server can take a while
    // to answer).
    soundDevice = std::async(std::launch::async, [this] { return openSound(soundWhyNot); });
    // SDL would otherwise make up touch events from the mouse and mouse events from touches, and
    // one press would arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (width <= 0 || height <= 0) {
        // Stays all zero if SDL cannot tell the usable bounds, so the default size is then worked
        // out from 0 x 0.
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
    // The attributes have to be set before the window is made, since its pixel format is chosen
    // then. That is why a failed try destroys the window too and the second one starts over with 0
    // samples.
    for (int samples : {wanted, 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow("catroad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        // A software rasteriser pays for every sample on the CPU: drop the multisampling
        // there unless asked for.
        if (context && samples > 0 && !msaaEnv) {
            // The renderer's name can be read only once a context is current, so the software
            // check has to come after creating one.
            const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            std::string_view name = gpu ? gpu : "";
            if (name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
                name.find("SwiftShader") != name.npos) {
                // Dropping the context makes this try count as failed: the window goes as well and
                // the loop moves on to 0 samples.
                SDL_GL_DeleteContext(context);
                context = nullptr;
            }
        }
        if (context) break;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) {
        to.EarlyLog(LogLevel::Error,
                    fmt::format("window: no OpenGL ES 3.0 context: {}", SDL_GetError()));
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // pacing sleeps; vsync at 60 Hz would fight a 45 fps target
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    to.EarlyLog(LogLevel::Info,
                fmt::format("window: {} on {}", version ? version : "?", gpu ? gpu : "?"));
    return true;
}

SurfaceSize SdlBackEnd::MeasureSurface() {
    // The two sizes differ on high-density displays: 1600 drawable pixels across a window 800 wide
    // give 2 pixels per unit. A window size of zero falls back to 1 rather than dividing by it.
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    SDL_GetWindowSize(window, &windowW, &windowH);
    // The driver resizes its back buffer at a swap: swap once, then draw whole.
    swapNext = true;
    SurfaceSize s;
    s.drawableW = drawableW;
    s.drawableH = drawableH;
    s.pixelsPerUnit = {windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f,
                       windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.0f};
    float ddpi = 0;
    // SDL returns 0 on success. The display's figure is scaled to drawable pixels, so 96 at 2
    // pixels per unit becomes 192; without a usable figure, s.dpi keeps its initial value.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        s.dpi = ddpi * (windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f);
    return s;
}

void SdlBackEnd::OpenDevices(PlatformEvents&) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        haptic = SDL_HapticOpen(0);
        // A device that cannot rumble is closed again, so a non-null haptic means Vibrate can play
        // on it.
        if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
        }
    }
    // The frame rhythm counts from here, so the time spent opening the window is not treated as
    // lateness.
    nextFrame = Clock::now();
}

// Goes from dependent to owner: the context before its window, and SDL last of all. Each handle is
// cleared once released, which makes a second call, such as the destructor's, do nothing. If the
// sound is still opening, this waits for it.
void SdlBackEnd::CloseSurface() {
    if (haptic) SDL_HapticClose(haptic);
    haptic = nullptr;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (soundDevice.valid()) soundDevice.get().reset();  // closes SDL's audio before SDL
    if (sdlUp) SDL_Quit();
    sdlUp = false;
}

void SdlBackEnd::toggleFullscreen() {
    fullscreen = !fullscreen;
    if (fullscreen) {
        // Read before the switch, because afterwards it would be the fullscreen size.
        SDL_GetWindowSize(window, &windowedW, &windowedH);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        // Without a window manager nobody restores the old size: do it here.
        if (windowedW > 0 && windowedH > 0) SDL_SetWindowSize(window, windowedW, windowedH);
    }
    // Told directly instead of relying on a window event to follow.
    events->Resized();
}

void SdlBackEnd::key(SDL_Keycode k, bool down, bool repeat) {
    // Auto-repeat is dropped, so a held key gives one press and one release.
    if (repeat) return;
    switch (k) {
        case SDLK_SPACE:
            events->KeyEvent(Key::Space, down);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            events->KeyEvent(Key::Escape, down);
            break;
        case SDLK_F11:
            // Switches on the press alone; acting on the release too would undo it. Both still go
            // on as key events.
            if (down) toggleFullscreen();
            events->KeyEvent(Key::F11, down);
            break;
        default:
            break;
    }
}

void SdlBackEnd::handle(const SDL_Event& e) {
    auto at = [](int x, int y) { return Vector2{static_cast<float>(x), static_cast<float>(y)}; };
    switch (e.type) {
        case SDL_QUIT:
            events->Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    events->Resized();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                // Visibility takes true for hidden, so these report true and the group below
                // reports false.
                case SDL_WINDOWEVENT_HIDDEN:
                    events->Visibility(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window system may have lost what was shown.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) events->Exposed();
                    events->Visibility(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events->Visibility(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events->Visibility(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Skips mouse events that SDL derived from a touch, as the finger events already
            // report it, and ignores buttons other than the left.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                events->MouseDown(at(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                events->MouseUp(at(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) events->MouseMove(at(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float notches = static_cast<float>(e.wheel.y);
                // With a flipped ("natural") wheel SDL reports the opposite sign; turning it back
                // makes 1 mean the same direction on either setting.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                int mx = 0, my = 0;
                // The pointer's place is asked for separately, so that the scroll can be matched
                // to what lies under it.
                SDL_GetMouseState(&mx, &my);
                const Vector2 pointer = at(mx, my);
                events->Scroll(notches, &pointer);
            }
            break;
        case SDL_FINGERDOWN:
            events->TouchDown(e.tfinger.fingerId, touchPoint(e.tfinger));
            break;
        case SDL_FINGERUP:
            events->TouchUp(e.tfinger.fingerId, touchPoint(e.tfinger));
            break;
        case SDL_FINGERMOTION:
            events->TouchMove(e.tfinger.fingerId, touchPoint(e.tfinger));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        default:
            break;
    }
}

void SdlBackEnd::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The window's flags have the last word after the queue is drained, so a state that no event
    // announced is still picked up. Visibility is therefore called on every poll, changed or not.
    const Uint32 wf = SDL_GetWindowFlags(window);
    events->Visibility((wf & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0);
}

bool SdlBackEnd::PresentFrame(const std::vector<PixelRect>& drawn, const GameArea& area) {
    // Returns false after a full swap and true when just the drawn rectangles were copied to the
    // window. Without partial presents every frame takes the swap; with them, only the one after
    // MeasureSurface or the very first.
    if (!damagePresent || swapNext) {
        SDL_GL_SwapWindow(window);
        swapNext = false;
        return false;
    }
    for (const PixelRect& r : drawn) {
        // A rectangle covering the whole game area stands for a full redraw, so the entire
        // drawable is copied. Others are shifted by the area's corner: x 10 to 30 in an area
        // starting at 100 copies 20 pixels from 110.
        if (r == PixelRect{0, 0, area.width, area.height})
            subBuffer.Copy(0, 0, drawableW, drawableH);  // the bars too
        else
            subBuffer.Copy(area.x + r.x0, area.y + r.y0, r.x1 - r.x0, r.y1 - r.y0);
    }
    return true;
}

void SdlBackEnd::AwaitNextFrame(double periodSeconds) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    const auto now = Clock::now();
    // Deadlines advance by the period, not from the moment of waking, so small delays do not add
    // up. With a 20 ms period and the last deadline at 1000, arriving at 1015 sleeps until 1020;
    // arriving at 1030 does not sleep but keeps 1020 as the base; arriving at 1100 restarts the
    // rhythm there.
    nextFrame += period;
    // Far behind (a stall): start the rhythm afresh instead of rushing to catch up.
    if (nextFrame + period < now) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
}

DesktopPlatform::DesktopPlatform()
    : WindowedPlatform(std::make_unique<SdlBackEnd>(), std::make_unique<GlFrameRenderer>()) {}

bool DesktopPlatform::Open(int width, int height, bool fullscreen) {
    // The cast holds because the constructor always passes an SdlBackEnd.
    auto& sdl = static_cast<SdlBackEnd&>(BackEnd());
    // Set before the base class opens, since OpenSurface reads these when it creates the window; a
    // width or height of 0 or less selects the default size.
    sdl.width = width;
    sdl.height = height;
    sdl.fullscreen = fullscreen;
    return WindowedPlatform::Open();
}

}  // namespace Engine
