#pragma once
// Plays a parsed script against the running game, one step per frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/headless/Script.h"

namespace Engine {

class ScriptRunner {
  public:
    using Handler = std::function<void(const ScriptCommand&)>;
    explicit ScriptRunner(std::vector<ScriptCommand> commands);
    // Handles the app's own verbs (ads, autoplay ...).
    void SetHandler(const std::string& verb, Handler h) { handlers[verb] = std::move(h); }
    // Sees each command that acts past Input and the host (tap, quit and the app's verbs)
    // just before it runs (`before`) and once it has (the run recorder).
    using Observer = std::function<void(const ScriptCommand&, bool before)>;
    void SetObserver(Observer o) { observer = std::move(o); }

    // Call once per frame after the frame ran; `now` is simulated real time.
    void Step(double now);
    bool Finished() const { return next >= commands.size() && !holding && waitUntil <= lastNow; }
    bool QuitRequested() const { return quit; }

    // Where "press" puts the finger; the centre of the screen by default.
    static void Press();
    static void Release();
    // Clicks the button named `name` if it is shown and can be clicked.
    static bool Tap(const std::string& name);

  private:
    std::vector<ScriptCommand> commands;
    std::map<std::string, Handler> handlers;
    Observer observer;
    size_t next = 0;
    double waitUntil = 0;
    double lastNow = 0;
    bool holding = false;
    bool quit = false;
};

}  // namespace Engine
