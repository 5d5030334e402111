#pragma once
// A way to run the game: it supplies frame times and input, and shows frames. The headless
// simulator is one; every windowed back end runs as WindowedPlatform over what it fills in
// of PlatformBackEnd.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/platform/Overlay.h"
#include "engine/prefs/DataFolderLock.h"

namespace Engine {

class Platform {
  public:
    virtual ~Platform() = default;
    // Collects input; false once the app should quit.
    virtual bool PumpEvents() = 0;
    // Seconds of real time the coming frame stands for.
    virtual float FrameDelta() = 0;
    // Draws the frame that just ran and waits for the next one if it paces frames.
    virtual void Present() = 0;
    // Whether work runs between this frame and the next (a stepped run's held service
    // work): starting up, a window then follows the frame at once instead of pacing.
    virtual void SetBetweenFramesWork(std::function<bool()> queued) { (void)queued; }
    virtual bool Headless() const = 0;
    // The panel a service may lay over the game; a window draws it and gives it every press
    // while it shows, and tells it a person is watching. Null takes it back. Not owned.
    virtual void SetOverlay(Overlay* overlay) { (void)overlay; }

    // The lock that keeps one copy of the game per data folder. The default, an advisory
    // lock file, serves every host with a real file system; the browser brings its own.
    virtual std::unique_ptr<DataFolderLock> MakeDataFolderLock();
    // Tells the player why the game cannot start (a window shows a message box). The caller
    // has already written the same text as an error line.
    virtual void ShowStartFailure(std::string_view title, std::string_view text) {
        (void)title;
        (void)text;
    }
};

}  // namespace Engine
