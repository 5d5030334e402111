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
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/platform/web/WebTabLock.h"
#include "engine/platform/windowed/OpenAlAudio.h"
#include "engine/platform/windowed/Renderer.h"
#include "engine/prefs/PersistentStore.h"

// The page's side of things (web/catroad-page.js): where the canvas sits, and hooks for
// the loading indicator and the test.
// clang-format off
EM_JS(void, catroad_canvas_rect, (double* left, double* top), {
    const r = document.querySelector("#canvas").getBoundingClientRect();
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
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
        if (!list.length) return "none";
        return list.every(function(c) { return c.state == "running"; }) ? "running" : "suspended";
    };
    const unlock = function() {
        for (const ctx of contexts())
            if (ctx.state == "suspended") ctx.resume();
    };
    for (const type of ["touchend", "pointerup", "keydown", "click"])
        window.addEventListener(type, unlock, {capture: true, passive: true});
});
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

// Longest frame the game is told about: after the tab comes back the game steps on
// instead of leaping.
constexpr float MAX_FRAME_DELTA = 0.25f;
// An animation frame this close to the next due game frame runs it: vsync times jitter.
constexpr double PACE_SLACK_MS = 2.0;
// A CSS pixel is 1/96 inch.
constexpr float CSS_DPI = 96.0f;

}  // namespace

struct WebPlatform::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<Renderer> renderer;
    OpenAlAudio* audio = nullptr;  // owned by AudioBackend once set
    GameArea area;
    int drawableW = 1, drawableH = 1;
    double cssW = 1, cssH = 1;
    double canvasLeft = 0, canvasTop = 0;
    bool hidden = false;
    bool quit = false;

    // The finger: the mouse, one touch, or Space (which the event system routes itself).
    bool touchDown = false;
    long finger = 0;
    PointerRouter pointer;
    Overlay* overlay = nullptr;
    bool opened = false;

    bool overlayShowing() const { return pointer.OverlayShowing(); }

    // The run.
    std::function<int()> start;
    std::function<bool()> frame;
    std::function<void()> stop;
    bool storageReady = false, started = false, stopped = false;
    double nextFrameAt = 0;  // ms, animation-frame clock
    double lastDelta = 0;    // ms, emscripten_get_now
    bool firstDelta = true;
    bool firstDrawn = false, firstReported = false;
    double statsLogAt = 5.0;

    // Lines from Open, before the game has set up its log sinks: kept for the first frame.
    // Errors also reach the console at once, as a failed Open ends the run.
    std::vector<std::pair<LogLevel, std::string>> earlyLog;
    void early(LogLevel level, std::string text) {
        if (level == LogLevel::Error) std::fprintf(stderr, "catroad: %s\n", text.c_str());
        earlyLog.emplace_back(level, std::move(text));
    }

    void updateSize() {
        if (emscripten_get_element_css_size(CANVAS, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
            cssW < 1 || cssH < 1) {
            cssW = cssH = 1;
        }
        const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
        drawableW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
        drawableH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        emscripten_set_canvas_element_size(CANVAS, drawableW, drawableH);
        catroad_canvas_rect(&canvasLeft, &canvasTop);
        area = Letterbox::Fit(drawableW, drawableH);
        Screen::SetSize(area.width, area.height, CSS_DPI * static_cast<float>(ratio));
        pointer.SetArea(area, drawableH, pixelScale());
    }

    Vector2 pixelScale() const {
        return {static_cast<float>(drawableW / cssW), static_cast<float>(drawableH / cssH)};
    }

    void setHidden(bool h) {
        if (h == hidden) return;
        hidden = h;
        AudioBackend::Current().SetMuted(AudioBackend::MuteCause::WindowHidden, h);
    }

    // Positions are CSS pixels from the canvas's top-left corner.
    void pointerDown(Vector2 pos) { pointer.Down(pos); }
    void pointerUp(Vector2 pos) { pointer.Up(pos); }
    void pointerMove(Vector2 pos) { pointer.Move(pos); }

    Vector2 fromClient(long clientX, long clientY) const {
        return {static_cast<float>(static_cast<double>(clientX) - canvasLeft),
                static_cast<float>(static_cast<double>(clientY) - canvasTop)};
    }

    // True when the page should not act on the key itself.
    bool key(const EmscriptenKeyboardEvent& e, bool down) {
        const bool space = std::strcmp(e.code, "Space") == 0;
        const bool escape = std::strcmp(e.code, "Escape") == 0;
        if (!space && !escape) return false;
        if (e.repeat) return true;
        pointer.KeyEvent(space ? Key::Space : Key::Escape, down);
        return true;
    }

    void report(const Scene* scene) {
        if (!firstDrawn) {
            firstDrawn = true;
            catroad_page_event("first-frame", emscripten_get_now());
        }
        if (!firstReported && scene && scene->BuildIndex() >= 1) {
            firstReported = true;
            // The animation-frame clock starts with the page's navigation.
            const double ms = emscripten_get_now();
            std::printf("first-interactive-frame %.3f\n", ms / 1000.0);
            std::fflush(stdout);
            catroad_page_event("first-interactive-frame", ms);
            Log::InfoF("render: first game frame after {:.3f} s", ms / 1000.0);
        }
        double t = Time::RealtimeSinceStartup();
        if (t >= statsLogAt) {
            statsLogAt = t + 5.0;
            const RenderStats& st = renderer->Stats();
            if (Log::Passes(LogLevel::Info))
                Log::InfoF("render: {} draw calls per frame ({} instances, {} UI vertices)",
                           st.drawCalls, st.instances, st.uiVertices);
        }
    }

    void finish() {
        if (stopped) return;
        stopped = true;
        if (started && stop) stop();
        catroad_page_event("stopped", 0);
    }

    // One animation frame: run a game frame when one is due at the game's frame rate.
    bool animationFrame(double now) {
        if (stopped) return false;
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
        if (nextFrameAt > 0 && now + PACE_SLACK_MS < nextFrameAt) return true;
        nextFrameAt += period;
        // Far behind (a hidden tab, a stall): start the rhythm afresh.
        if (nextFrameAt + period < now) nextFrameAt = now + period;
        if (!frame()) {
            finish();
            return false;
        }
        return true;
    }

    // Html5 callbacks.
    static EM_BOOL onAnimationFrame(double now, void* user) {
        return static_cast<Impl*>(user)->animationFrame(now) ? EM_TRUE : EM_FALSE;
    }
    static EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void* user) {
        if (e->button != 0) return EM_FALSE;
        auto* d = static_cast<Impl*>(user);
        if (d->touchDown || d->pointer.GameHeld() || d->pointer.OverlayHeld()) return EM_TRUE;
        d->pointerDown({static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
        return EM_TRUE;
    }
    static EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* e, void* user) {
        if (e->button != 0) return EM_FALSE;
        auto* d = static_cast<Impl*>(user);
        if (d->touchDown) return EM_FALSE;
        d->pointerUp(d->fromClient(e->clientX, e->clientY));
        return EM_FALSE;
    }
    static EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void* user) {
        auto* d = static_cast<Impl*>(user);
        if (!d->touchDown) d->pointerMove(d->fromClient(e->clientX, e->clientY));
        return EM_FALSE;
    }
    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
        // Browsers give pixels (about 100 a notch), lines or pages; the game counts notches
        // with up positive, as SDL does.
        double notches = e->deltaY;
        if (e->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
        if (e->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
        if (notches != 0) Input::QueueScroll(static_cast<float>(-notches));
        return EM_TRUE;
    }
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* d = static_cast<Impl*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            Vector2 pos{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                // One-touch game: the first finger down is the finger until it lifts.
                if (!d->touchDown && !d->pointer.GameHeld() && !d->pointer.OverlayHeld()) {
                    d->touchDown = true;
                    d->finger = t.identifier;
                    d->pointerDown(pos);
                }
            } else if (d->touchDown && t.identifier == d->finger) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    d->pointerMove(pos);
                } else {
                    d->touchDown = false;
                    d->pointerUp(pos);
                }
            }
        }
        // No emulated mouse events, no page scrolling or zooming under the finger.
        return EM_TRUE;
    }
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        return static_cast<Impl*>(user)->key(*e, type == EMSCRIPTEN_EVENT_KEYDOWN) ? EM_TRUE
                                                                                   : EM_FALSE;
    }
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
        // The release may never come once the page has lost the focus.
        auto* d = static_cast<Impl*>(user);
        if (d->pointer.GameHeld() || d->pointer.OverlayHeld()) d->pointerUp({-1, -1});
        d->touchDown = false;
        return EM_FALSE;
    }
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
        static_cast<Impl*>(user)->updateSize();
        return EM_FALSE;
    }
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<Impl*>(user)->setHidden(e->hidden != 0);
        return EM_FALSE;
    }
    static EM_BOOL onContextLost(int, const void*, void* user) {
        Log::Error("window: the WebGL context was lost");
        static_cast<Impl*>(user)->quit = true;
        return EM_TRUE;
    }
};

WebPlatform::WebPlatform() : impl(std::make_unique<Impl>()) {}

WebPlatform::~WebPlatform() {
    Impl& d = *impl;
    d.finish();
    PersistentStore::SetAfterSaveHook({});
    if (d.audio) {
        AudioBackend::SetCurrent(nullptr);
        d.audio = nullptr;
    }
    Host::SetVibrateHook({});
    if (d.context) {
        emscripten_webgl_make_context_current(d.context);
        d.renderer.reset();
        emscripten_webgl_destroy_context(d.context);
    }
}

void WebPlatform::SetOverlay(Overlay* overlay) {
    Impl& d = *impl;
    if (d.overlay && d.overlay != overlay) d.overlay->SetInteractive(false);
    d.overlay = overlay;
    d.pointer.SetOverlay(overlay);
    if (d.renderer) d.renderer->Panel().SetOverlay(overlay);
    // Someone is in front of the screen: a shown panel waits for its close button.
    if (overlay && d.opened) overlay->SetInteractive(true);
}

bool WebPlatform::Open() {
    Impl& d = *impl;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = catroad_software_gl() ? EM_FALSE : EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    d.context = emscripten_webgl_create_context(CANVAS, &attrs);
    if (d.context <= 0) {
        d.early(LogLevel::Error, "window: the browser offers no WebGL 2");
        d.context = 0;
        catroad_page_event("open-failed", 0);
        return false;
    }
    emscripten_webgl_make_context_current(d.context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    d.early(LogLevel::Info, fmt::format("window: {}", version ? version : "?"));
    d.renderer = std::make_unique<Renderer>();
    if (!d.renderer->Init()) {
        d.early(LogLevel::Error, "window: the renderer could not be set up");
        catroad_page_event("open-failed", 0);
        return false;
    }
    d.updateSize();

    std::string whyNoSound;
    if (auto audio = OpenAlAudio::Open(whyNoSound)) {
        d.audio = audio.get();
        d.early(LogLevel::Info, fmt::format("audio: OpenAL on {}", audio->DeviceName()));
        AudioBackend::SetCurrent(std::move(audio));
    } else {
        d.early(LogLevel::Warning, fmt::format("audio: {}; playing silently", whyNoSound));
    }
    catroad_unlock_audio_on_gesture();
    Host::SetHasVibrator(catroad_has_vibrator() != 0);
    Host::SetVibrateHook([](long ms) { catroad_vibrate(static_cast<double>(std::max(0L, ms))); });
    Host::ForceOnline(catroad_online() != 0);
    d.renderer->Panel().SetOverlay(d.overlay);
    d.opened = true;
    if (d.overlay) d.overlay->SetInteractive(true);

    Impl* user = &d;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(CANVAS, user, EM_TRUE, Impl::onMouseDown);
    emscripten_set_mouseup_callback(window, user, EM_TRUE, Impl::onMouseUp);
    emscripten_set_mousemove_callback(window, user, EM_TRUE, Impl::onMouseMove);
    emscripten_set_wheel_callback(CANVAS, user, EM_TRUE, Impl::onWheel);
    emscripten_set_touchstart_callback(CANVAS, user, EM_TRUE, Impl::onTouch);
    emscripten_set_touchmove_callback(CANVAS, user, EM_TRUE, Impl::onTouch);
    emscripten_set_touchend_callback(CANVAS, user, EM_TRUE, Impl::onTouch);
    emscripten_set_touchcancel_callback(CANVAS, user, EM_TRUE, Impl::onTouch);
    emscripten_set_keydown_callback(window, user, EM_TRUE, Impl::onKey);
    emscripten_set_keyup_callback(window, user, EM_TRUE, Impl::onKey);
    emscripten_set_blur_callback(window, user, EM_TRUE, Impl::onBlur);
    emscripten_set_resize_callback(window, user, EM_FALSE, Impl::onResize);
    emscripten_set_visibilitychange_callback(user, EM_FALSE, Impl::onVisibility);
    emscripten_set_webglcontextlost_callback(CANVAS, user, EM_FALSE, Impl::onContextLost);
    EmscriptenVisibilityChangeEvent vis;
    if (emscripten_get_visibility_status(&vis) == EMSCRIPTEN_RESULT_SUCCESS)
        d.setHidden(vis.hidden != 0);
    return true;
}

void WebPlatform::Run(std::string dataDir, std::function<int()> start, std::function<bool()> frame,
                      std::function<void()> stop) {
    Impl& d = *impl;
    d.start = std::move(start);
    d.frame = std::move(frame);
    d.stop = std::move(stop);
    // Every save the store makes durable on its file system goes on to IndexedDB.
    PersistentStore::SetAfterSaveHook([] { WebStorage::Flush(); });
    Impl* user = &d;
    WebStorage::Mount(dataDir, [user](bool) { user->storageReady = true; });
    emscripten_request_animation_frame_loop(Impl::onAnimationFrame, user);
}

std::unique_ptr<DataFolderLock> WebPlatform::MakeDataFolderLock() {
    return std::make_unique<WebTabLock>();
}

void WebPlatform::ShowStartFailure(std::string_view title, std::string_view text) {
    catroad_start_failure(std::string(title).c_str(), std::string(text).c_str());
}

const RenderStats& WebPlatform::LastFrameStats() const {
    return impl->renderer->Stats();
}

bool WebPlatform::PumpEvents() {
    // The browser has delivered the events to the callbacks already.
    return !impl->quit;
}

float WebPlatform::FrameDelta() {
    Impl& d = *impl;
    const double now = emscripten_get_now();
    if (d.firstDelta) {
        d.firstDelta = false;
        d.lastDelta = now;
        return 1.0f / static_cast<float>(std::max(1, Time::TargetFrameRate()));
    }
    const float dt = static_cast<float>((now - d.lastDelta) / 1000.0);
    d.lastDelta = now;
    return std::clamp(dt, 0.0f, MAX_FRAME_DELTA);
}

void WebPlatform::Present() {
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
    // The browser shows the drawing buffer when the animation frame returns.
    if (!d.hidden) d.renderer->DrawFrame(scene, d.area, d.drawableW, d.drawableH);
    d.report(scene);
}

}  // namespace Engine
