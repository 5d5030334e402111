/*
 * Plays a script's commands into the game as pointer input, button clicks, network state and calls
 * to the app's handlers. Step walks the list from where the last call stopped and goes on within
 * one frame until a wait or hold is still running, a press or release was sent, or quit is
 * reached. Time is looked at once per call, so a wait ends on the first frame at or past its due
 * time.
 */
#include "engine/platform/headless/ScriptRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace Engine {

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> c) : commands(std::move(c)) {}

void ScriptRunner::Press() {
    Input::QueuePointerDown({Screen::Width() * 0.5f, Screen::Height() * 0.5f});
}
void ScriptRunner::Release() {
    Input::QueuePointerUp({Screen::Width() * 0.5f, Screen::Height() * 0.5f});
}

bool ScriptRunner::Tap(const std::string& name) {
    // Only a shown button can be tapped, as with a finger.
    GameObject* obj = GameObject::Find(name);
    Button* b = obj ? obj->GetComponent<Button>() : nullptr;
    bool ok = b && b->Click();
    if (Trace::Enabled()) Trace::Emit("tap", {{"name", name}, {"ok", ok}});
    return ok;
}

void ScriptRunner::Step(double now) {
    lastNow = now;
    while (next < commands.size() || holding) {
        // The small margin absorbs rounding in a time added up from frame steps; without it a wait
        // could end one frame late.
        if (now + 1e-9 < waitUntil) return;
        if (holding) {
            // A hold of 0.5 s begun at 2 s ends here on the first frame from 2.5 s on, and the
            // command after it runs in the same call.
            Release();
            holding = false;
            continue;
        }
        const ScriptCommand& c = commands[next++];
        if (c.verb == "wait") {
            waitUntil = now + c.seconds;
        } else if (c.verb == "press") {
            Press();
        } else if (c.verb == "release") {
            Release();
        } else if (c.verb == "hold") {
            Press();
            holding = true;
            waitUntil = now + c.seconds;
        } else if (c.verb == "tap") {
            if (observer) observer(c, true);
            Tap(c.word);
            if (observer) observer(c, false);
        } else if (c.verb == "net") {
            Host::ForceOnline(c.word == "online");
        } else if (c.verb == "quit") {
            if (observer) observer(c, true);
            quit = true;
            return;
        } else if (auto it = handlers.find(c.verb); it != handlers.end()) {
            if (observer) observer(c, true);
            it->second(c);
            if (observer) observer(c, false);
        } else {
            Log::WarningF("script line {}: '{}' has no handler here", c.line, c.verb);
        }
        // A press and a release need a frame between them to register as a tap.
        if (c.verb == "press" || c.verb == "release") return;
    }
}

}  // namespace Engine
