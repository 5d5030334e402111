/*
 * Maps build indices to builder functions and replaces the current runtime's active scene with a
 * newly built one. LoadSceneAsync only stores a request, which ProcessPendingLoad carries out at
 * the start of a frame; LoadScene goes straight to the same load helper.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/CoreState.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
using State = SceneManagerState;
using Entry = SceneManagerState::Entry;
State& state() {
    return Runtime::Current().Scenes();
}

void load(int index) {
    State& s = state();
    auto it = s.registry.find(index);
    // An unknown index leaves the active scene and the generation untouched.
    if (it == s.registry.end()) {
        Log::ErrorF("Scene with build index {} is not registered", index);
        return;
    }
    s.active.reset();  // the old scene is gone before the new one wakes
    ++s.generation;
    s.active = std::make_unique<Scene>(it->second.name, index);
    // The scene is already active while its builder runs, and Awake and OnEnable wait for
    // EndBuild, so they see the whole hierarchy.
    s.active->BeginBuild();
    it->second.build(*s.active);
    s.active->EndBuild();
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
    state().registry[buildIndex] = Entry{std::move(name), std::move(build)};
}

bool SceneManager::IsRegistered(int buildIndex) {
    return state().registry.count(buildIndex) > 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    // A second request before the next frame replaces the first, so only the latest is loaded.
    state().pending = op;
    return op;
}

void SceneManager::LoadScene(int buildIndex) {
    load(buildIndex);
}

Scene* SceneManager::ActiveScene() {
    return state().active.get();
}

void SceneManager::ProcessPendingLoad() {
    State& s = state();
    if (!s.pending) return;
    // Taken out of the state before loading, so a request made by a callback during the load stays
    // pending for the next frame.
    auto op = std::move(s.pending);
    s.pending.reset();
    op->progress = 0.9f;
    load(op->buildIndex);
    op->progress = 1.0f;
    op->isDone = true;
}

bool SceneManager::LoadPending() {
    return state().pending != nullptr;
}

void SceneManager::UnloadAll() {
    state().pending.reset();
    state().active.reset();
}

}  // namespace Engine

namespace Engine {
uint64_t SceneManager::LoadGeneration() {
    return state().generation;
}
}  // namespace Engine
