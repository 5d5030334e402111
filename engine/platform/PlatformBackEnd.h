#pragma once
// What a windowed back end (the SDL desktop, the browser page, a new system) fills in. It
// speaks only to its own system: it opens the surface, turns native events into the calls
// of PlatformEvents, shows the frames drawn for it and supplies the clock and the devices.
// WindowedPlatform does everything else once for all of them: letterbox, pointer routing,
// overlay gating, muting, the frame clock, drawing, screenshots and reports.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/windowed/FrameDamage.h"
#include "engine/prefs/DataFolderLock.h"

namespace Engine {

class AudioBackend;

// The drawable surface as the back end measures it.
struct SurfaceSize {
    int drawableW = 1, drawableH = 1;  // pixels
    Vector2 pixelsPerUnit{1, 1};       // drawable pixels per event unit (HiDPI)
    float dpi = 160.0f;                // of the drawable
};

// What a back end reports. Positions are in its event units, top-left origin; a back end
// drops key repeats itself. Callable at any time on the main thread, from PollEvents or from
// the system's own callbacks.
class PlatformEvents {
  public:
    virtual void MouseDown(Vector2 pos) = 0;  // the primary button
    virtual void MouseUp(Vector2 pos) = 0;
    virtual void MouseMove(Vector2 pos) = 0;
    virtual void TouchDown(long long finger, Vector2 pos) = 0;
    virtual void TouchUp(long long finger, Vector2 pos) = 0;  // lifted or cancelled
    virtual void TouchMove(long long finger, Vector2 pos) = 0;
    virtual void KeyEvent(Key key, bool down) = 0;
    // Wheel notches, away from the user positive; `at` is the pointer, or null when unknown.
    virtual void Scroll(float notches, const Vector2* at) = 0;
    virtual void Resized() = 0;  // measure the surface again
    virtual void Visibility(bool hidden) = 0;
    virtual void Exposed() = 0;    // the system lost what was shown
    virtual void FocusLost() = 0;  // a release may never come
    virtual void Quit() = 0;
    // A log line from before the game has its log sinks (opening the surface): kept for the
    // first frame; errors also reach stderr at once.
    virtual void EarlyLog(LogLevel level, std::string text) = 0;

  protected:
    ~PlatformEvents() = default;
};

class PlatformBackEnd {
  public:
    virtual ~PlatformBackEnd() = default;

    // The window or canvas with an OpenGL ES 3 context, current. False when there is none
    // (the reason goes to events.EarlyLog). `events` stays valid until CloseSurface.
    virtual bool OpenSurface(PlatformEvents& events) = 0;
    // Whether PresentFrame can show just the redrawn rectangles; asked once, after the
    // renderer is set up.
    virtual bool OpenDamagePresent() { return false; }
    virtual SurfaceSize MeasureSurface() = 0;
    // The native event sources and devices, once the surface and the sound are up.
    virtual void OpenDevices(PlatformEvents& events) { (void)events; }
    // Makes the context current again so that GL objects can go.
    virtual void MakeSurfaceCurrent() {}
    virtual bool SurfaceOpen() const = 0;
    virtual void CloseSurface() = 0;

    // Delivers what the system has queued to the events given at opening.
    virtual void PollEvents() {}
    // Shows the frame just drawn: `drawn` holds the redrawn rectangles of `area` (origin
    // lower-left). True when the back buffer still holds the frame afterwards, so that the
    // next one may redraw only what changed.
    virtual bool PresentFrame(const std::vector<PixelRect>& drawn, const GameArea& area) = 0;
    // Waits out the rest of a frame of `periodSeconds`; nothing where the system paces.
    virtual void AwaitNextFrame(double periodSeconds) { (void)periodSeconds; }

    // Monotonic seconds.
    virtual double Seconds() = 0;
    // Seconds since launch, for the first-interactive-frame figure.
    virtual double SecondsSinceLaunch() = 0;
    // The first frame drawn, and the first of the game scene (after `seconds`).
    virtual void FirstFrame() {}
    virtual void FirstInteractiveFrame(double seconds) { (void)seconds; }

    virtual std::unique_ptr<AudioBackend> OpenAudio(std::string& whyNot) = 0;
    // The host's network probe; null leaves the host's own answer.
    virtual Host::NetworkProbe NetworkProbe() const { return nullptr; }
    virtual bool HasVibrator() const { return true; }
    virtual void Vibrate(long milliseconds) { (void)milliseconds; }
    // The lock that keeps one copy of the game per data folder (default: a lock file).
    virtual std::unique_ptr<DataFolderLock> MakeDataFolderLock();
    // Makes the data folder readable where it is not a plain folder (the browser's storage)
    // and calls `ready` once it is, possibly later; a plain folder is ready at once.
    virtual void MountStorage(const std::string& dataDir, std::function<void()> ready) {
        (void)dataDir;
        ready();
    }
    // After each save of the persistent store: makes it last where the folder alone does not.
    virtual void FlushStorage() {}
    // Tells the player why the game cannot start; the text is already in the log.
    virtual void ShowStartFailure(std::string_view title, std::string_view text) {
        (void)title;
        (void)text;
    }
};

}  // namespace Engine
