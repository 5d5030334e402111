#pragma once
// Internal to the engine: the pointer and key state, owned by the Runtime.
#include <array>
#include <atomic>
#include <mutex>

#include "engine/input/Input.h"

namespace Engine {

struct InputState {
    static constexpr int CAPACITY = 64;  // far more than one frame ever brings

    std::mutex mutex;  // back ends may queue from their own thread
    std::array<Input::Event, CAPACITY> queued{};
    int queuedCount = 0;
    std::array<Input::Event, CAPACITY> frame{};
    int frameCount = 0;
    Vector2 queuedPos{}, pos{};
    float queuedScroll = 0, scroll = 0;
    bool held = false, down = false, up = false;
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{}, keyDown{}, keyUp{};
    bool installed = false;  // the frame latches input only once the app asks for it
    std::atomic<Input::Watcher*> watcher{nullptr};
};

}  // namespace Engine
