#include "engine/core/Trace.h"

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
Trace::Sink& sink() {
    return Runtime::Current().Tracer().sink;
}
}  // namespace

bool Trace::Enabled() {
    return static_cast<bool>(sink());
}

void Trace::Emit(std::string_view ev, nlohmann::json fields) {
    const Sink& out = sink();
    if (!out) return;
    // The caller's object becomes the line, not a copy of it; a field of the same name as one
    // of these three wins, as it always has.
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields.emplace("frame", Time::FrameCount());
    // Simulated seconds, rounded to the millisecond so traces diff cleanly.
    fields.emplace("t", static_cast<double>(
                            static_cast<int64_t>(Time::RealtimeSinceStartup() * 1000.0 + 0.5)) /
                            1000.0);
    fields.emplace("ev", ev);
    out(fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::SetSink(Sink s) {
    sink() = std::move(s);
}
void Trace::ClearSink() {
    sink() = nullptr;
}

}  // namespace Engine
