/*
 * Runs the game inside a browser page. WebBackEnd supplies a WebGL 2 canvas, turns browser events
 * into PlatformEvents calls, and reaches sound, vibration, storage and the tab lock through the
 * browser, with small JavaScript functions where Emscripten's own API is not used. Run stores the
 * game's callbacks and returns; animation frames then drive Loop, which waits for storage, calls
 * start once, paces the game's frames and calls stop at the end. OpenSurface has to come before
 * OpenDevices and OpenAudio, because they use the events pointer it stores.
 */
#include "engine/platform/web/WebPlatform.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/platform/web/WebTabLock.h"
#include "engine/platform/windowed/GlFrameRenderer.h"
#include "engine/platform/windowed/OpenAlAudio.h"

// The page's side of things (web/catroad-page.js): where the canvas sits, and hooks for
// the loading indicator and the test.
// clang-format off
EM_JS(void, catroad_canvas_rect, (double* left, double* top), {
    const r = document.querySelector("#canvas").getBoundingClientRect();
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
// The hook is looked up at each call, so the page may install it late or leave it out.
EM_JS(void, catroad_page_event, (const char* name, double value), {
    const hook = Module["onCatroadEvent"];
    if (hook) hook(UTF8ToString(name), value);
});
EM_JS(void, catroad_start_failure, (const char* title, const char* text), {
    const hook = Module["onCatroadStartFailure"];
    if (hook) hook(UTF8ToString(title), UTF8ToString(text));
});
EM_JS(int, catroad_has_vibrator, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });
EM_JS(void, catroad_vibrate, (double ms), {
    if (typeof navigator.vibrate == "function") navigator.vibrate(ms);
});
// Only a value of false counts as offline; a browser that leaves onLine undefined is taken to be
// online.
EM_JS(int, catroad_online, (), { return navigator.onLine == false ? 0 : 1; });
EM_JS(void, catroad_unlock_audio_on_gesture, (), {
    // Browsers start sound only from a user's gesture, and a touch counts only once the
    // finger lifts (touchend), which OpenAL's own unlock (touchstart) misses on phones.
    const contexts = function() {
        const list = [];
        if (typeof AL != "undefined" && AL.contexts)
            for (const id in AL.contexts)
                if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
        return list;
    };
    // For the page and the browser test: "running", "suspended" or "none".
    Module["catroadAudioState"] = function() {
        const list = contexts();
        // The empty list is caught first, because every() is true for it and would report
        // "running".
        if (!list.length) return "none";
        return list.every(function(c) { return c.state == "running"; }) ? "running" : "suspended";
    };
    const unlock = function() {
        // Contexts are listed afresh at each gesture, so one created after the listeners, or
        // suspended again later, is resumed too.
        for (const ctx of contexts())
            if (ctx.state == "suspended") ctx.resume();
    };
    for (const type of ["touchend", "pointerup", "keydown", "click"])
        window.addEventListener(type, unlock, {capture: true, passive: true});
});
// Reads the renderer's name from a throwaway WebGL 2 context and searches it for known software
// rasterisers. Without WebGL 2 or the debug extension, or after an exception, the answer is 0, and
// OpenSurface then asks for antialiasing.
EM_JS(int, catroad_software_gl, (), {
    // A software rasteriser pays for every sample on the CPU.
    try {
        const gl = document.createElement("canvas").getContext("webgl2");
        const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
        return new RegExp("SwiftShader|llvmpipe|softpipe|Software", "i").test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace Engine {
namespace {

// An animation frame this close to the next due game frame runs it: vsync times jitter.
constexpr double PACE_SLACK_MS = 2.0;
// A CSS pixel is 1/96 inch.
constexpr float CSS_DPI = 96.0f;

}  // namespace

// Holds the context handle and the canvas geometry. The browser callbacks get this object as their
// user pointer, so its address must not change while they are registered.
class WebBackEnd : public PlatformBackEnd {
  public:
    bool OpenSurface(PlatformEvents& to) override;
    SurfaceSize MeasureSurface() override;
    void OpenDevices(PlatformEvents& to) override;
    void MakeSurfaceCurrent() override { emscripten_webgl_make_context_current(context); }
    bool SurfaceOpen() const override { return context != 0; }
    void CloseSurface() override {
        if (context) emscripten_webgl_destroy_context(context);
        context = 0;
    }

    // The browser has delivered the events to the callbacks already, and shows the drawing
    // buffer when the animation frame returns.
    bool PresentFrame(const std::vector<PixelRect>&, const GameArea&) override { return false; }

    double Seconds() override { return emscripten_get_now() / 1000.0; }
    // The animation-frame clock starts with the page's navigation.
    double SecondsSinceLaunch() override { return emscripten_get_now() / 1000.0; }
    void FirstFrame() override { catroad_page_event("first-frame", emscripten_get_now()); }
    void FirstInteractiveFrame(double seconds) override {
        std::printf("first-interactive-frame %.3f\n", seconds);
        std::fflush(stdout);
        // The page's hook gets milliseconds, as with the first-frame event: 1.25 seconds go out as
        // 1250.
        catroad_page_event("first-interactive-frame", seconds * 1000.0);
    }

    std::unique_ptr<AudioBackend> OpenAudio(std::string& whyNot) override {
        auto audio = OpenAlAudio::Open(whyNot);
        if (audio)
            events->EarlyLog(LogLevel::Info,
                             fmt::format("audio: OpenAL on {}", audio->DeviceName()));
        catroad_unlock_audio_on_gesture();
        return audio;
    }
    bool HasVibrator() const override { return catroad_has_vibrator() != 0; }
    void Vibrate(long ms) override { catroad_vibrate(static_cast<double>(ms)); }
    void MountStorage(const std::string& dataDir, std::function<void()> ready) override {
        // The callback's bool is ignored, so ready runs whatever the mount reports.
        WebStorage::Mount(dataDir, [ready = std::move(ready)](bool) { ready(); });
    }
    void FlushStorage() override { WebStorage::Flush(); }
    // One tab per origin owns the saved progress.
    std::unique_ptr<DataFolderLock> MakeDataFolderLock() override {
        return std::make_unique<WebTabLock>();
    }
    // The page shows the text in place of the game.
    void ShowStartFailure(std::string_view title, std::string_view text) override {
        // A string_view need not end in a zero byte, which UTF8ToString relies on, hence the
        // copies.
        catroad_start_failure(std::string(title).c_str(), std::string(text).c_str());
    }

  private:
    // Turns viewport coordinates into canvas ones with the corner measured last: clientX 250 with
    // the canvas starting at 100 gives 50. Events heard on the window need this, as their target
    // is not the canvas.
    Vector2 fromClient(long clientX, long clientY) const {
        return {static_cast<float>(static_cast<double>(clientX) - canvasLeft),
                static_cast<float>(static_cast<double>(clientY) - canvasTop)};
    }

    // Html5 callbacks; positions are CSS pixels from the canvas's top-left corner.
    static EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void* user) {
        if (e->button != 0) return EM_FALSE;
        static_cast<WebBackEnd*>(user)->events->MouseDown(
            {static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
        return EM_TRUE;
    }
    static EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
        if (e->button != 0) return EM_FALSE;
        auto* b = static_cast<WebBackEnd*>(user);
        b->events->MouseUp(b->fromClient(e->clientX, e->clientY));
        return EM_FALSE;
    }
    static EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void* user) {
        auto* b = static_cast<WebBackEnd*>(user);
        b->events->MouseMove(b->fromClient(e->clientX, e->clientY));
        return EM_FALSE;
    }
    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
        // Browsers give pixels (about 100 a notch), lines or pages; the game counts notches
        // with up positive, as SDL does.
        double notches = e->deltaY;
        // For example, 250 pixels downwards are 2.5 notches and reach the game as -2.5, and 3
        // lines upwards arrive as +1. Page deltas are passed on undivided.
        if (e->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
        if (e->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
        if (notches != 0)
            static_cast<WebBackEnd*>(user)->events->Scroll(static_cast<float>(-notches), nullptr);
        return EM_TRUE;
    }
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        PlatformEvents& events = *static_cast<WebBackEnd*>(user)->events;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not change. Without this test, lifting one
            // finger would release the others still on the screen.
            if (!t.isChanged) continue;
            const Vector2 pos{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
            // Touchend and touchcancel share the last branch, so a touch the browser interrupts
            // still ends as a release.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                events.TouchDown(t.identifier, pos);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                events.TouchMove(t.identifier, pos);
            else
                events.TouchUp(t.identifier, pos);
        }
        // No emulated mouse events, no page scrolling or zooming under the finger.
        return EM_TRUE;
    }
    // True when the page should not act on the key itself.
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        const bool space = std::strcmp(e->code, "Space") == 0;
        const bool escape = std::strcmp(e->code, "Escape") == 0;
        if (!space && !escape) return EM_FALSE;
        // A held key sends repeated keydowns. The game sees just the first, but the repeats still
        // return true below, or the page would scroll on Space.
        if (!e->repeat)
            static_cast<WebBackEnd*>(user)->events->KeyEvent(space ? Key::Space : Key::Escape,
                                                             type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
        static_cast<WebBackEnd*>(user)->events->FocusLost();
        return EM_FALSE;
    }
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
        static_cast<WebBackEnd*>(user)->events->Resized();
        return EM_FALSE;
    }
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebBackEnd*>(user)->events->Visibility(e->hidden != 0);
        return EM_FALSE;
    }
    static EM_BOOL onContextLost(int, const void*, void* user) {
        // Textures, buffers and shaders are lost with the context; the run is asked to end instead
        // of rebuilding them.
        Log::Error("window: the WebGL context was lost");
        static_cast<WebBackEnd*>(user)->events->Quit();
        return EM_TRUE;
    }

    // Set by OpenSurface and used unchecked by the callbacks, so none may be registered earlier.
    PlatformEvents* events = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // Canvas size in CSS pixels and, below it, the canvas's corner in the viewport. MeasureSurface
    // refreshes both, so fromClient is only as current as the last measurement.
    double cssW = 1, cssH = 1;
    double canvasLeft = 0, canvasTop = 0;
};

bool WebBackEnd::OpenSurface(PlatformEvents& to) {
    events = &to;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // WebGL 2 is the browser's counterpart of OpenGL ES 3.0, whose header is used here.
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // Without an alpha channel the page cannot show through pixels the game leaves translucent.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = catroad_software_gl() ? EM_FALSE : EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The browser may discard the buffer once it is shown, so a frame cannot build on what the
    // last one drew.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    context = emscripten_webgl_create_context(WebPlatform::CANVAS, &attrs);
    // Failure comes back as zero or a negative number; it is stored as 0 because SurfaceOpen and
    // CloseSurface test for just that.
    if (context <= 0) {
        to.EarlyLog(LogLevel::Error, "window: the browser offers no WebGL 2");
        context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    to.EarlyLog(LogLevel::Info, fmt::format("window: {}", version ? version : "?"));
    return true;
}

SurfaceSize WebBackEnd::MeasureSurface() {
    const char* canvas = WebPlatform::CANVAS;
    // A canvas that is missing or has no size counts as 1 by 1, which keeps the divisions below
    // away from zero.
    if (emscripten_get_element_css_size(canvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssW < 1 || cssH < 1) {
        cssW = cssH = 1;
    }
    // Zooming the page out can bring the ratio below 1; it is held at 1 so that drawing is not
    // coarser than CSS pixels. A canvas of 800 by 600 at a ratio of 1.5 gets 1200 by 900 pixels
    // and 144 dpi.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    SurfaceSize s;
    s.drawableW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    s.drawableH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_canvas_element_size(canvas, s.drawableW, s.drawableH);
    catroad_canvas_rect(&canvasLeft, &canvasTop);
    // Taken from the rounded size and not from the ratio, so the canvas edge meets the edge of the
    // drawing buffer: 333 CSS pixels at 1.5 round to 500, a scale of about 1.5015.
    s.pixelsPerUnit = {static_cast<float>(s.drawableW / cssW),
                       static_cast<float>(s.drawableH / cssH)};
    s.dpi = CSS_DPI * static_cast<float>(ratio);
    return s;
}

void WebBackEnd::OpenDevices(PlatformEvents& to) {
    Host::ForceOnline(catroad_online() != 0);
    void* user = this;
    const char* canvas = WebPlatform::CANVAS;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // Presses count on the canvas only, while moves and releases are heard on the whole window, so
    // a drag can leave the canvas and its release still arrives.
    emscripten_set_mousedown_callback(canvas, user, EM_TRUE, onMouseDown);
    emscripten_set_mouseup_callback(window, user, EM_TRUE, onMouseUp);
    emscripten_set_mousemove_callback(window, user, EM_TRUE, onMouseMove);
    emscripten_set_wheel_callback(canvas, user, EM_TRUE, onWheel);
    emscripten_set_touchstart_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(window, user, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, user, EM_TRUE, onKey);
    emscripten_set_blur_callback(window, user, EM_TRUE, onBlur);
    emscripten_set_resize_callback(window, user, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(user, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(canvas, user, EM_FALSE, onContextLost);
    EmscriptenVisibilityChangeEvent vis;
    // The event reports changes only, so a page opened in a background tab has to pass on its
    // initial state here.
    if (emscripten_get_visibility_status(&vis) == EMSCRIPTEN_RESULT_SUCCESS)
        to.Visibility(vis.hidden != 0);
}

// The run: the browser owns the frame loop.
struct WebPlatform::Loop {
    // start returns 0 for success, and frame returns false to end the run.
    std::function<int()> start;
    std::function<bool()> frame;
    std::function<void()> stop;
    bool storageReady = false, started = false, stopped = false;
    double nextFrameAt = 0;  // ms, animation-frame clock

    // Reached from the frame loop and from the destructor; the flag lets only the first call
    // through. stop is skipped when start was never called, but does run after a start that
    // failed, since started is set before that call.
    void finish() {
        if (stopped) return;
        stopped = true;
        if (started && stop) stop();
        catroad_page_event("stopped", 0);
    }

    // One animation frame: run a game frame when one is due at the game's frame rate.
    bool animationFrame(double now) {
        if (stopped) return false;
        // Returning true keeps the browser's loop alive, so the wait for storage is one check per
        // animation frame; false would end it for good.
        if (!storageReady) return true;
        if (!started) {
            started = true;
            if (start() != 0) {
                finish();
                return false;
            }
        }
        const int fps = std::max(1, Time::TargetFrameRate());
        const double period = 1000.0 / fps;
        // At 30 frames a second the period is 33.3 ms. With a frame due at 1033.3, a callback at
        // 1016.7 is passed over, while one at 1032 runs, because the slack brings it to 1034. A
        // due time of 0 marks the first frame, which runs at once.
        if (nextFrameAt > 0 && now + PACE_SLACK_MS < nextFrameAt) return true;
        // The period is added to the due time and not to now, so small delays do not pile up.
        nextFrameAt += period;
        // Far behind (a hidden tab, a stall): start the rhythm afresh.
        if (nextFrameAt + period < now) nextFrameAt = now + period;
        // A false from the game ends the run: stop is called first, then the browser's loop is let
        // go.
        if (!frame()) {
            finish();
            return false;
        }
        return true;
    }

    static EM_BOOL onAnimationFrame(double now, void* user) {
        return static_cast<Loop*>(user)->animationFrame(now) ? EM_TRUE : EM_FALSE;
    }
};

WebPlatform::WebPlatform()
    : WindowedPlatform(std::make_unique<WebBackEnd>(), std::make_unique<GlFrameRenderer>()),
      loop(std::make_unique<Loop>()) {}

WebPlatform::~WebPlatform() {
    // A run still under way gets its stop call here, while the loop object exists; after a
    // finished run this does nothing.
    loop->finish();
}

bool WebPlatform::Open() {
    if (WindowedPlatform::Open()) return true;
    catroad_page_event("open-failed", 0);
    return false;
}

void WebPlatform::Run(std::string dataDir, std::function<int()> start, std::function<bool()> frame,
                      std::function<void()> stop) {
    Loop& l = *loop;
    l.start = std::move(start);
    l.frame = std::move(frame);
    l.stop = std::move(stop);
    // Both callbacks below keep this pointer after Run has returned, so the platform object has to
    // live on while the browser drives the loop.
    Loop* user = &l;
    // Every save the store makes durable on its file system goes on to IndexedDB.
    MountStorage(dataDir, [user] { user->storageReady = true; });
    // Storage may become ready before or after the first animation frame; the flag is checked each
    // time, so either order works.
    emscripten_request_animation_frame_loop(Loop::onAnimationFrame, user);
}

}  // namespace Engine
