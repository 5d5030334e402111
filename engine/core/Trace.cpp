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
    if (!sink()) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = Time::FrameCount();
    // Simulated seconds, rounded to the millisecond so traces diff cleanly.
    line["t"] =
        static_cast<double>(static_cast<int64_t>(Time::RealtimeSinceStartup() * 1000.0 + 0.5)) /
        1000.0;
    line["ev"] = ev;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    sink()(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::SetSink(Sink s) {
    sink() = std::move(s);
}
void Trace::ClearSink() {
    sink() = nullptr;
}

}  // namespace Engine
