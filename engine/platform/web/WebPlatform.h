#pragma once
// The game in a browser page: Emscripten's html5 API for the canvas, its WebGL 2 context,
// mouse, touch, keys and page visibility; the same GLES3 renderer as the desktop (WebGL 2
// is GLES 3.0) and the same OpenAL sound (Emscripten's, over Web Audio). The game area is
// the portrait canvas the page fits to the window. What is not the browser's is
// WindowedPlatform's.
//
// The browser owns the frame loop: Run returns at once, and the game's frames then run
// from the page's animation frames, paced to the game's frame-rate target.
//
// Saved data lives in IndexedDB (Emscripten's IDBFS) mounted at the data folder: read in
// before the game starts, written back after every save of the persistent store; one tab
// per origin owns it (WebTabLock).
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/WindowedPlatform.h"

namespace Engine {

class WebPlatform : public WindowedPlatform {
  public:
    // The page's canvas, as a CSS selector.
    static constexpr const char* CANVAS = "#canvas";
    // Where the browser's storage is mounted unless the page names another data folder.
    static constexpr const char* DEFAULT_DATA_DIR = "/data/catroad";

    WebPlatform();
    ~WebPlatform() override;

    // Creates the WebGL 2 context on the canvas, the renderer and the sound. False when the
    // browser offers no WebGL 2.
    bool Open();

    // Mounts the browser's storage at `dataDir` and reads it in; then `start` runs (a
    // non-zero result ends the run) and `frame` runs once per paced animation frame until
    // it returns false; `stop` runs last. Returns at once.
    void Run(std::string dataDir, std::function<int()> start, std::function<bool()> frame,
             std::function<void()> stop);

  private:
    struct Loop;
    std::unique_ptr<Loop> loop;
};

}  // namespace Engine
