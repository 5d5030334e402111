#pragma once
// Scenes by build index, loaded asynchronously: a load requested in one frame
// replaces every loaded scene at the start of the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace Engine {

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    int buildIndex = -1;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    static void Register(int buildIndex, std::string name, Builder build);
    static bool IsRegistered(int buildIndex);

    // The returned operation stays valid until the next request.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads at once (start-up, tests).
    static void LoadScene(int buildIndex);
    static Scene* ActiveScene();
    // Counts loads, so a cache can tell a reloaded scene from the one it knew.
    static uint64_t LoadGeneration();

    // Frame loop: performs a requested load.
    static void ProcessPendingLoad();
    // A load was requested and waits for the next frame.
    static bool LoadPending();
    static void UnloadAll();
};

}  // namespace Engine
