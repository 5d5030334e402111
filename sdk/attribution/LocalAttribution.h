#pragma once
// A local install-attribution service. Started once with an app token; each tracked
// event token is appended as a JSON line to <data dir>/attribution.jsonl and traced as
// "attribution". Main thread only; its state belongs to the installed Engine::Runtime.
#include <cstdint>
#include <filesystem>

#include "sdk/attribution/AttributionTypes.h"

namespace Attribution {

class LocalAttribution {
  public:
    // An empty app token is refused (logged), and the service stays stopped.
    static void Start(const AttributionConfig& config);
    static bool IsStarted();
    static Environment CurrentEnvironment();
    // Before Start, or with an empty token, the event is dropped with a log line.
    static void TrackEvent(const AttributionEvent& event);
    static int64_t TrackedCount();

    // No data dir: tracked tokens reach only the trace.
    static void SetDataDir(std::filesystem::path dir);
    static std::filesystem::path RecordPath();
};

}  // namespace Attribution
