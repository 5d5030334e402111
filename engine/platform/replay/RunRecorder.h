#pragma once
// Writes a run as it happens, in the replay format (ReplayTape.h): the seed, each frame's
// step, the input that reaches Input, the host's network answers, the main-thread
// completions of each frame and what a script or the back end did past Input. Lines are
// formatted on the stack and buffered; the files are flushed about once a second, so a
// frame allocates nothing and a crash loses at most the last second.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/Overlay.h"
#include "engine/platform/headless/Script.h"

namespace Engine {

class RunRecorder : public Input::Watcher, public MainThread::Gate, public Host::NetworkWatcher {
  public:
    RunRecorder() = default;
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Every line goes to each file opened here (truncated). False, with why, when it
    // cannot be written.
    bool AddOutput(const std::filesystem::path& file, std::string& why);
    bool HasOutput() const { return !outputs.empty(); }
    // Writes the header and starts watching Input, the main-thread queue and the host.
    // `options` are the app's own settings of the run, given back to it on replay.
    void Start(uint64_t seed, bool interactive, const nlohmann::json& options);

    // The frame loop's points: before the frame runs, after it (the script's turn) and
    // once the frame's work is done (the back end's events of the next one follow).
    void FrameStep(float delta);
    void AfterFrame();
    void EndFrame();
    // Input queued while paused is not recorded: the bot's, which a replay plays again.
    void PauseInput(bool paused) { inputPaused.store(paused, std::memory_order_relaxed); }
    // A script command that acts past Input and the host (tap NAME, or one of the app's),
    // just before it runs. A replay runs it again, so its own input is not recorded until
    // CommandDone.
    void Command(const ScriptCommand& command);
    void CommandDone() { PauseInput(false); }
    // A press the back end gave the overlay: "close", "click" or "back".
    void OverlayAction(const char* what);
    // Writes the closing line, flushes and stops watching. Later calls do nothing.
    void Finish();

    // Hooks.
    void Queued(const Input::Event& event) override;
    void Moved(Vector2 screenPos) override;
    void Scrolled(float amount) override;
    size_t Admit(size_t due) override;
    NetworkReachability Answer(NetworkReachability live) override;

  private:
    enum class Phase { Step, Pump };
    const char* phaseName() const;
    void write(const char* text, size_t length);
    template <typename... A>
    void line(const char* format, A... args);
    void detach();

    std::mutex mutex;  // the host is asked from the service's thread too
    std::vector<std::FILE*> outputs;
    std::atomic<int64_t> frame{0};
    std::atomic<Phase> phase{Phase::Pump};
    std::atomic<bool> inputPaused{false};
    bool started = false, finished = false;
    int screenW = 0, screenH = 0;
    float screenDpi = 0;
    // Guarded by `mutex`.
    int64_t asks = 0;
    bool answered = false;
    NetworkReachability lastAnswer = NetworkReachability::NotReachable;
};

// The overlay as the back end sees it while a run is recorded: each press it gives the
// overlay is written down first.
class RecordingOverlay : public Overlay {
  public:
    RecordingOverlay(Overlay& inner, RunRecorder& recorder) : inner(inner), recorder(recorder) {}
    bool Showing() const override { return inner.Showing(); }
    void Describe(OverlayView& view) const override { inner.Describe(view); }
    void Close() override;
    void Click() override;
    void Back() override;
    void SetInteractive(bool interactive) override { inner.SetInteractive(interactive); }

  private:
    Overlay& inner;
    RunRecorder& recorder;
};

}  // namespace Engine
