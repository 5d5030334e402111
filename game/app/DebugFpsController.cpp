#include "game/app/DebugFpsController.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void DebugFpsController::Start() {
    frameCount = 0;
    // Count from the beginning of this frame, which is the first one counted, rather than
    // from the start of the app: a meter made with a later scene would read low at first.
    prevTime = Engine::Time::RealtimeSinceStartup() - Engine::Time::UnscaledDeltaTime();
}

void DebugFpsController::Update() {
    ++frameCount;
    double now = Engine::Time::RealtimeSinceStartup();
    double elapsed = now - prevTime;
    if (elapsed < DISPLAY_INTERVAL) return;
    double rate = frameCount / elapsed;
    if (TextDebugFps) {
        // Formatted into a local buffer: no allocation on the frames that show a reading.
        char buf[32];
        auto end = fmt::format_to_n(buf, sizeof buf, "FPS:{:.1f}", rate).out;
        TextDebugFps->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
    }
    frameCount = 0;
    prevTime = Engine::Time::RealtimeSinceStartup();
}
