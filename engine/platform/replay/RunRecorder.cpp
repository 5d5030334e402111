/*
 * Turns the calls of a running game into lines of the replay file. Start writes the header and
 * hooks the recorder into Input, MainThread and Host; from then on their callbacks, the frame
 * loop's calls and the overlay wrapper become lines stamped with the number of frames begun so
 * far. One mutex covers the output files and the count of host questions, so a line goes out
 * whole. Finish unhooks, writes the closing line and leaves the recorder inert. Outputs have to be
 * added before Start, because the header is written just once.
 */
#include "engine/platform/replay/RunRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Screen.h"
#include "engine/platform/replay/ReplayTape.h"

namespace Engine {
namespace {
constexpr int64_t FLUSH_EVERY_FRAMES = 45;
constexpr size_t BUFFER_BYTES = 1 << 16;
}  // namespace

RunRecorder::~RunRecorder() {
    Finish();
    for (std::FILE* f : outputs) std::fclose(f);
}

bool RunRecorder::AddOutput(const std::filesystem::path& file, std::string& why) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::setvbuf(f, nullptr, _IOFBF, BUFFER_BYTES);
    outputs.push_back(f);
    return true;
}

void RunRecorder::write(const char* text, size_t length) {
    for (std::FILE* f : outputs) std::fwrite(text, 1, length, f);
}

template <typename... A>
void RunRecorder::line(const char* format, A... args) {
    char buffer[256];
    int n = std::snprintf(buffer, sizeof buffer - 1, format, args...);
    if (n <= 0) return;
    // snprintf returns the length it wanted, not what it stored, so a result of 300 is cut to the
    // 254 characters in the buffer; the newline then goes at index 254, still inside the array.
    size_t length = std::min(static_cast<size_t>(n), sizeof buffer - 2);
    buffer[length++] = '\n';
    std::lock_guard lock(mutex);
    write(buffer, length);
}

const char* RunRecorder::phaseName() const {
    return phase.load(std::memory_order_relaxed) == Phase::Pump ? "pump" : "step";
}

void RunRecorder::Start(uint64_t seed, bool interactive, const nlohmann::json& options) {
    if (started) return;
    started = true;
    // FrameStep compares with these, so a size is written again only when it differs from the
    // header's or the last one written.
    screenW = Screen::Width();
    screenH = Screen::Height();
    screenDpi = Screen::Dpi();
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    header["catroad-replay"] = ReplayTape::VERSION;
    header["seed"] = seed;
    header["interactive"] = interactive;
    header["screen"] = {screenW, screenH, screenDpi};
    header["options"] = options;
    // The -1 keeps the object on one line, and bytes that are not valid UTF-8 are replaced instead
    // of making dump throw.
    const std::string text =
        header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    {
        std::lock_guard lock(mutex);
        write(text.data(), text.size());
    }
    // Hooked up after the header is out, so no event can come before the first line.
    Input::SetWatcher(this);
    MainThread::SetGate(this);
    Host::SetNetworkWatcher(this);
}

void RunRecorder::FrameStep(float delta) {
    if (!started || finished) return;
    // Checked before the count goes up: a change seen on the way into frame 8 is written with f 7
    // and "pump", since it came between the two frames.
    if (Screen::Width() != screenW || Screen::Height() != screenH || Screen::Dpi() != screenDpi) {
        screenW = Screen::Width();
        screenH = Screen::Height();
        screenDpi = Screen::Dpi();
        line("{\"f\":%lld,\"at\":\"pump\",\"screen\":[%d,%d,%.9g]}",
             static_cast<long long>(frame.load()), screenW, screenH,
             static_cast<double>(screenDpi));
    }
    const int64_t f = frame.load() + 1;
    frame.store(f);
    phase.store(Phase::Step);
    // Nine significant digits are enough to read back the same float, so a replay gets the exact
    // step.
    line("{\"f\":%lld,\"dt\":%.9g}", static_cast<long long>(f), static_cast<double>(delta));
}

void RunRecorder::AfterFrame() {
    phase.store(Phase::Step);
}

void RunRecorder::EndFrame() {
    phase.store(Phase::Pump);
    if (started && !finished && frame.load() % FLUSH_EVERY_FRAMES == 0) {
        std::lock_guard lock(mutex);
        for (std::FILE* f : outputs) std::fflush(f);
    }
}

void RunRecorder::Command(const ScriptCommand& c) {
    if (!started || finished || c.verb == "quit") return;
    // Built with the JSON library rather than by line(), because a word can hold quotes or be
    // longer than the buffer there.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["f"] = frame.load();
    o["at"] = phaseName();
    if (c.verb == "tap") {
        o["tap"] = c.word;
    } else {
        o["cmd"] = c.verb;
        if (!c.word.empty()) o["word"] = c.word;
    }
    const std::string text =
        o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    {
        std::lock_guard lock(mutex);
        write(text.data(), text.size());
    }
    PauseInput(true);
}

void RunRecorder::OverlayAction(const char* what) {
    if (!started || finished) return;
    line("{\"f\":%lld,\"at\":\"%s\",\"overlay\":\"%s\"}", static_cast<long long>(frame.load()),
         phaseName(), what);
}

void RunRecorder::Queued(const Input::Event& e) {
    if (!started || finished || inputPaused.load(std::memory_order_relaxed)) return;
    const long long f = frame.load();
    switch (e.kind) {
        case Input::Event::Kind::PointerDown:
        case Input::Event::Kind::PointerUp:
            line("{\"f\":%lld,\"at\":\"%s\",\"in\":\"%s\",\"x\":%.9g,\"y\":%.9g}", f, phaseName(),
                 e.kind == Input::Event::Kind::PointerDown ? "down" : "up",
                 static_cast<double>(e.position.x), static_cast<double>(e.position.y));
            break;
        case Input::Event::Kind::KeyDown:
        case Input::Event::Kind::KeyUp:
            line("{\"f\":%lld,\"at\":\"%s\",\"in\":\"key\",\"key\":\"%s\",\"down\":%s}", f,
                 phaseName(), ReplayKeyName(e.key),
                 e.kind == Input::Event::Kind::KeyDown ? "true" : "false");
            break;
    }
}

void RunRecorder::Moved(Vector2 p) {
    if (!started || finished || inputPaused.load(std::memory_order_relaxed)) return;
    line("{\"f\":%lld,\"at\":\"%s\",\"in\":\"move\",\"x\":%.9g,\"y\":%.9g}",
         static_cast<long long>(frame.load()), phaseName(), static_cast<double>(p.x),
         static_cast<double>(p.y));
}

void RunRecorder::Scrolled(float amount) {
    if (!started || finished || inputPaused.load(std::memory_order_relaxed)) return;
    line("{\"f\":%lld,\"at\":\"%s\",\"in\":\"scroll\",\"by\":%.9g}",
         static_cast<long long>(frame.load()), phaseName(), static_cast<double>(amount));
}

// Lets all due completions through unchanged; only their count is noted, and a call with none due
// writes no line.
size_t RunRecorder::Admit(size_t due) {
    if (due > 0 && started && !finished)
        line("{\"f\":%lld,\"done\":%zu}", static_cast<long long>(frame.load()), due);
    return due;
}

NetworkReachability RunRecorder::Answer(NetworkReachability live) {
    char buffer[128];
    // Held across the test, the write and the count, so threads asking at once get distinct
    // numbers. The text goes out through write(), as line() would lock the same mutex again.
    std::lock_guard lock(mutex);
    if (finished) return live;
    // Only changes are written, the first answer counting as one: online, online, offline gives
    // lines with ask 0 and ask 2, and leaves asks at 3.
    if (!answered || live != lastAnswer) {
        answered = true;
        lastAnswer = live;
        int n = std::snprintf(buffer, sizeof buffer, "{\"f\":%lld,\"net\":\"%s\",\"ask\":%lld}\n",
                              static_cast<long long>(frame.load()), ReplayNetworkName(live),
                              static_cast<long long>(asks));
        if (n > 0) write(buffer, static_cast<size_t>(n));
    }
    ++asks;
    return live;
}

void RunRecorder::detach() {
    Input::SetWatcher(nullptr);
    MainThread::SetGate(nullptr);
    Host::SetNetworkWatcher(nullptr);
}

void RunRecorder::Finish() {
    if (!started || finished) return;
    // Unhooks before taking the mutex. An Answer still waiting for it then sees finished and
    // returns the live value, so its question is not counted after the total is written.
    detach();
    std::lock_guard lock(mutex);
    finished = true;
    char buffer[96];
    int n = std::snprintf(buffer, sizeof buffer, "{\"end\":%lld,\"asks\":%lld}\n",
                          static_cast<long long>(frame.load()), static_cast<long long>(asks));
    if (n > 0) write(buffer, static_cast<size_t>(n));
    for (std::FILE* f : outputs) std::fflush(f);
}

// In all three presses the line is written before the call, so it precedes whatever the press sets
// off.
void RecordingOverlay::Close() {
    recorder.OverlayAction("close");
    inner.Close();
}
void RecordingOverlay::Click() {
    recorder.OverlayAction("click");
    inner.Click();
}
void RecordingOverlay::Back() {
    recorder.OverlayAction("back");
    inner.Back();
}

}  // namespace Engine
