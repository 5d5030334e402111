/*
 * Feeds a recorded tape back to the game in place of a window, the clock and the live network. A
 * frame goes PumpEvents, FrameDelta, the game's own work, AfterStep; FrameDelta raises framesRun,
 * and that count decides which recorded actions and completions belong to the moment. Attach hooks
 * the object into MainThread and Host, which get their answers from Admit and Answer. The first
 * departure from the record sets failed, which ends the run through PumpEvents, and Verify looks
 * for what was left over at the end.
 */
#include "engine/platform/replay/ReplayPlatform.h"

#include <fmt/format.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/ScriptRunner.h"

namespace Engine {

ReplayPlatform::ReplayPlatform(ReplayTape t) : tape(std::move(t)) {
    Screen::SetSize(tape.screen.width, tape.screen.height, tape.screen.dpi);
}

ReplayPlatform::~ReplayPlatform() {
    // MainThread and Host were given a plain pointer to this object, so the hooks have to go
    // before it does.
    detach();
}

void ReplayPlatform::Attach() {
    if (attached) return;
    attached = true;
    MainThread::SetGate(this);
    Host::SetNetworkWatcher(this);
}

void ReplayPlatform::detach() {
    if (!attached) return;
    attached = false;
    MainThread::SetGate(nullptr);
    Host::SetNetworkWatcher(nullptr);
}

void ReplayPlatform::SetOverlay(Overlay* o) {
    if (overlay && overlay != o) overlay->SetInteractive(false);
    overlay = o;
    // As in the window it was recorded in: a person there, or a headless run's none.
    if (overlay) overlay->SetInteractive(tape.interactive);
}

void ReplayPlatform::fail(std::string why) {
    if (failed) return;
    failed = true;
    error = fmt::format("frame {}: {}", framesRun, why);
}

void ReplayPlatform::perform(ReplayAction::Phase phase) {
    while (!failed && nextAction < tape.actions.size()) {
        const ReplayAction& a = tape.actions[nextAction];
        // Actions are taken strictly in tape order. One whose frame or phase has passed is never
        // matched again and holds up those behind it, which Verify then reports.
        if (a.frame != static_cast<int64_t>(framesRun) || a.phase != phase) return;
        ++nextAction;
        switch (a.kind) {
            case ReplayAction::Kind::Down:
                Input::QueuePointerDown(a.position);
                break;
            case ReplayAction::Kind::Up:
                Input::QueuePointerUp(a.position);
                break;
            case ReplayAction::Kind::Move:
                Input::QueuePointerMove(a.position);
                break;
            case ReplayAction::Kind::Key:
                Input::QueueKey(a.key, a.down);
                break;
            case ReplayAction::Kind::Scroll:
                Input::QueueScroll(a.amount);
                break;
            case ReplayAction::Kind::Tap:
                ScriptRunner::Tap(a.name);
                break;
            case ReplayAction::Kind::Command: {
                auto it = handlers.find(a.name);
                if (it == handlers.end()) {
                    fail(fmt::format("the recorded command \"{}\" is not one this game knows",
                                     a.name));
                    return;
                }
                // line and seconds keep their defaults of 0; a handler gets the verb and the word.
                ScriptCommand c;
                c.verb = a.name;
                c.word = a.word;
                it->second(c);
                break;
            }
            case ReplayAction::Kind::Overlay:
                if (!overlay || !overlay->Showing()) {
                    fail(fmt::format("the recorded press \"{}\" on the overlay finds none shown",
                                     a.name));
                    return;
                }
                if (a.name == "close")
                    overlay->Close();
                else if (a.name == "click")
                    overlay->Click();
                else
                    overlay->Back();
                break;
            case ReplayAction::Kind::Screen:
                Screen::SetSize(a.screen.width, a.screen.height, a.screen.dpi);
                break;
        }
    }
}

bool ReplayPlatform::PumpEvents() {
    if (Finished()) return false;
    perform(ReplayAction::Phase::Pump);
    return !failed;
}

float ReplayPlatform::FrameDelta() {
    if (framesRun >= tape.steps.size()) return 0;
    // framesRun goes from 0 to 1 with the first step, so events pumped before the first frame
    // carry frame 0 and those pumped after it carry 1.
    return tape.steps[framesRun++];
}

void ReplayPlatform::AfterStep() {
    perform(ReplayAction::Phase::Step);
}

size_t ReplayPlatform::Admit(size_t due) {
    size_t expected = 0;
    // The entry is used up by this call, so a second call in the same frame would admit none. With
    // 2 recorded for the frame, 3 due gives 2 and the third waits; 1 due fails the replay.
    if (nextCompletion < tape.completions.size() &&
        tape.completions[nextCompletion].first == static_cast<int64_t>(framesRun))
        expected = tape.completions[nextCompletion++].second;
    if (due < expected) {
        fail(fmt::format("{} completion(s) ran here when recorded, {} came", expected, due));
        return due;
    }
    // Earlier than recorded: held back until their frame.
    return expected;
}

NetworkReachability ReplayPlatform::Answer(NetworkReachability live) {
    std::lock_guard lock(networkMutex);
    const int64_t k = asks++;
    // Questions are counted from 0, and a recorded change holds until the next one. With offline
    // at question 0 and carrier at 5, questions 0 to 4 hear offline and later ones carrier; before
    // the first change the live answer goes through.
    while (nextNetwork < tape.network.size() && tape.network[nextNetwork].ask <= k) {
        answer = tape.network[nextNetwork++].answer;
        haveAnswer = true;
    }
    return haveAnswer ? answer : live;
}

bool ReplayPlatform::Verify() {
    detach();
    if (failed) return false;
    if (framesRun < tape.steps.size()) {
        fail(fmt::format("the run ended before its {} recorded frames", tape.steps.size()));
        return false;
    }
    if (nextCompletion < tape.completions.size()) {
        fail(fmt::format("the completions recorded at frame {} never came",
                         tape.completions[nextCompletion].first));
        return false;
    }
    for (size_t i = nextAction; i < tape.actions.size(); ++i) {
        // The back end's events after the last frame never reached a frame either way.
        const ReplayAction& a = tape.actions[i];
        if (a.frame == static_cast<int64_t>(framesRun) && a.phase == ReplayAction::Phase::Pump)
            continue;
        fail(fmt::format("an action recorded at frame {} was never reached", a.frame));
        return false;
    }
    std::lock_guard lock(networkMutex);
    // Without an end entry the tape has no total to compare with, so the count is checked only
    // when one was read.
    if (tape.ended && asks != tape.asks) {
        fail(fmt::format("the game asked for the network {} times, {} when recorded", asks,
                         tape.asks));
        return false;
    }
    return true;
}

}  // namespace Engine
