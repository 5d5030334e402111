#pragma once
// The simulator's JSON Lines trace. Off unless a sink is set. Building the fields
// allocates, so callers on a frequent path check Enabled() first.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;
    static bool Enabled();
    // Adds "frame", "t" and "ev" to `fields` and writes one line.
    static void Emit(std::string_view ev, nlohmann::json fields = nlohmann::json::object());
    static void SetSink(Sink sink);
    static void ClearSink();
};

}  // namespace Engine
