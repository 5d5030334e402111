#pragma once
// Internal to the engine: the state of engine/core's subsystems, owned by the Runtime. Game
// code reaches it only through the static calls (Time, Log, Trace, Random, Screen, ...).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace Engine {

struct ClockState {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double scaledTotal = 0, realTotal = 0;
    int64_t frame = 0;
    int target = Time::DEFAULT_FRAME_RATE;
};

struct LogState {
    LogLevel filter = LogLevel::Info;
    std::optional<LogLevel> forced;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextHandle = 1;
    bool writing = false;
};

struct TraceState {
    Trace::Sink sink;
};

struct RandomState {
    std::mt19937_64 generator{20261223u};
};

struct ScreenState {
    int w = Screen::DEFAULT_WIDTH, h = Screen::DEFAULT_HEIGHT;
    float dpi = 160.0f;
};

struct HierarchyState {
    unsigned long orderVersion = 0;  // bumped whenever a parent or sibling order changes
};

struct MainThreadQueue {
    struct Pending {
        double due;
        std::function<void()> task;
        uint64_t order = 0;  // posting order, to put held-back tasks back in their place
    };
    std::mutex mutex;  // other threads post
    std::vector<Pending> tasks;
    std::vector<Pending> running;
    uint64_t posted = 0;
    MainThread::Gate* gate = nullptr;
};

struct GameLoopState {
    struct Entry {
        int handle;
        FramePhase phase;
        GameLoop::System system;
    };
    std::deque<Entry> list;  // adding while running must not move the running entry
    int next = 1;
};

struct SceneManagerState {
    struct Entry {
        std::string name;
        SceneManager::Builder build;
    };
    std::map<int, Entry> registry;
    std::unique_ptr<Scene> active;
    std::shared_ptr<AsyncOperation> pending;
    uint64_t generation = 0;
};

}  // namespace Engine
