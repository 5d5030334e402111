#pragma once
// Plays a recorded run back without a window, as fast as the CPU allows: the recorded
// steps, the input at its frames, the host's recorded network answers, each main-thread
// completion held back to the frame it ran on, the script's taps and the app's commands at
// their frames. Where the run does not go as recorded (a completion that does not come, an
// overlay press with no overlay) the replay stops with the reason.
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/host/Host.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/Script.h"
#include "engine/platform/replay/ReplayTape.h"

namespace Engine {

class ReplayPlatform : public Platform, public MainThread::Gate, public Host::NetworkWatcher {
  public:
    explicit ReplayPlatform(ReplayTape tape);
    ~ReplayPlatform() override;
    ReplayPlatform(const ReplayPlatform&) = delete;
    ReplayPlatform& operator=(const ReplayPlatform&) = delete;

    const ReplayTape& Tape() const { return tape; }
    // The app's script verbs, as the script runner has them.
    using Handler = std::function<void(const ScriptCommand&)>;
    void SetHandler(const std::string& verb, Handler handler) {
        handlers[verb] = std::move(handler);
    }
    // Takes over the main-thread queue and the host's network answers; call once the game
    // is set up, before its first frame.
    void Attach();

    bool PumpEvents() override;
    float FrameDelta() override;
    void Present() override {}
    bool Headless() const override { return true; }
    void SetOverlay(Overlay* overlay) override;

    // The script's turn after each frame: its taps, commands and input.
    void AfterStep();
    // Every recorded frame has run (or the replay failed).
    bool Finished() const { return failed || framesRun >= tape.steps.size(); }
    bool Failed() const { return failed; }
    // Checks the end of the run against the record; false (see Error) when it differs.
    bool Verify();
    const std::string& Error() const { return error; }

    size_t Admit(size_t due) override;
    NetworkReachability Answer(NetworkReachability live) override;

  private:
    void fail(std::string why);
    void perform(ReplayAction::Phase phase);
    void detach();

    ReplayTape tape;
    std::map<std::string, Handler> handlers;
    Overlay* overlay = nullptr;
    size_t framesRun = 0;
    size_t nextAction = 0;
    size_t nextCompletion = 0;
    bool attached = false;
    bool failed = false;
    std::string error;
    // The host is asked from the service's thread too.
    std::mutex networkMutex;
    int64_t asks = 0;
    size_t nextNetwork = 0;
    bool haveAnswer = false;
    NetworkReachability answer = NetworkReachability::ReachableViaLocalArea;
};

}  // namespace Engine
