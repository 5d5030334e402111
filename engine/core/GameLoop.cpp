#include "engine/core/GameLoop.h"

#include <deque>

#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
struct Entry {
    int handle;
    FramePhase phase;
    GameLoop::System system;
};
struct Systems {
    std::deque<Entry> list;  // adding while running must not move the running entry
    int next = 1;
};
Systems& systems() {
    static Systems s;
    return s;
}
void run(FramePhase phase) {
    auto& l = systems().list;
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].phase == phase) l[i].system();
}
}  // namespace

int GameLoop::AddSystem(FramePhase phase, System system) {
    int h = systems().next++;
    systems().list.push_back({h, phase, std::move(system)});
    return h;
}

void GameLoop::RemoveSystem(int handle) {
    std::erase_if(systems().list, [handle](const Entry& e) { return e.handle == handle; });
}

void GameLoop::ClearSystems() {
    systems().list.clear();
}

void GameLoop::Frame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    SceneManager::ProcessPendingLoad();
    MainThread::RunPending();
    run(FramePhase::Early);
    Scene* scene = SceneManager::ActiveScene();
    if (scene) scene->RunUpdate();
    run(FramePhase::AfterUpdate);
    run(FramePhase::Physics);
    scene = SceneManager::ActiveScene();
    if (scene) scene->RunLateUpdate();
    run(FramePhase::EndOfFrame);
    scene = SceneManager::ActiveScene();
    if (scene) scene->FlushDestroyed();
}

}  // namespace Engine
