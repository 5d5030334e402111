// A replay file: any bytes are a record whose parts hold together or an error at a line of
// the text; a record plays out on the stepped clock without a game and ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/replay/ReplayPlatform.h"
#include "engine/platform/replay/ReplayTape.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

int lineCount(std::string_view text) {
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

constexpr size_t MAX_FRAMES = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::ParsedReplay parsed = Engine::ParseReplay(text);
    if (!parsed.tape) {
        require(!parsed.error.empty());
        if (parsed.error.rfind("line ", 0) == 0)
            require(std::atoi(parsed.error.c_str() + 5) >= 1 &&
                    std::atoi(parsed.error.c_str() + 5) <= lineCount(text));
        return 0;
    }
    const Engine::ReplayTape& t = *parsed.tape;
    const int64_t frames = static_cast<int64_t>(t.steps.size());
    for (float s : t.steps) require(std::isfinite(s) && s >= 0 && s <= 0.25f);
    int64_t last = 0;
    for (const auto& [frame, count] : t.completions) {
        require(frame > last && frame <= frames && count > 0);
        last = frame;
    }
    for (size_t i = 1; i < t.network.size(); ++i) require(t.network[i].ask > t.network[i - 1].ask);
    if (t.ended && !t.network.empty()) require(t.network.back().ask < t.asks);
    for (size_t i = 0; i < t.actions.size(); ++i) {
        require(t.actions[i].frame <= frames);
        if (i) require(t.actions[i].frame >= t.actions[i - 1].frame);
    }

    // Played without a game: no overlay and no handlers, so some records stop early.
    {
        Engine::ScopedRuntime runtime;  // a clean engine for each record
        Engine::ReplayPlatform p(std::move(*parsed.tape));
        p.Attach();
        size_t n = 0;
        while (n < MAX_FRAMES && p.PumpEvents()) {
            Engine::Time::BeginFrame(p.FrameDelta());
            Engine::MainThread::RunPending();
            Engine::Input::BeginFrame();
            p.AfterStep();
            ++n;
            if (p.Finished()) break;
        }
        if (!p.Verify()) require(!p.Error().empty());
    }
    return 0;
}
