/*
 * Keeps the numbered list of added systems in the current Runtime and runs those of one phase when
 * the frame loop asks.
 */
#include "engine/core/GameLoop.h"

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
GameLoopState& systems() {
    return Runtime::Current().Systems();
}
}  // namespace

int GameLoop::AddSystem(FramePhase phase, System system) {
    int h = systems().next++;
    systems().list.push_back({h, phase, std::move(system)});
    return h;
}

void GameLoop::RemoveSystem(int handle) {
    std::erase_if(systems().list,
                  [handle](const GameLoopState::Entry& e) { return e.handle == handle; });
}

void GameLoop::RunSystems(FramePhase phase) {
    auto& l = systems().list;
    // The size is read again on each pass, so a system that a running one adds to the same phase
    // still runs in this pass.
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].phase == phase) l[i].system();
}

void GameLoop::Frame(float unscaledDelta) {
    Runtime::Current().Frame(unscaledDelta);
}

}  // namespace Engine
