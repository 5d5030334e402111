#include "engine/core/Runtime.h"

namespace Engine {
namespace {
// The runtime that static calls reach. Set only on the main thread, by ScopedRuntime.
Runtime* installed = nullptr;

// Never destroyed: objects of other layers that still live in statics may reach the engine
// from their destructors at exit, after every function-local static before them is gone.
Runtime& processDefault() {
    static Runtime* fallback = new Runtime();
    return *fallback;
}
}  // namespace

Runtime::Runtime() {
    slots.reserve(32);
}

Runtime::~Runtime() {
    // A destructor may still ask for an object made before its own; newer ones are gone.
    while (!slots.empty()) {
        Slot last = slots.back();
        slots.pop_back();
        last.destroy(last.object);
    }
}

Runtime& Runtime::Current() {
    return installed ? *installed : processDefault();
}

Runtime* Runtime::install(Runtime* runtime) {
    Runtime* before = installed;
    installed = runtime;
    return before;
}

void* Runtime::lookup(Key k) const {
    for (const Slot& s : slots)
        if (s.key == k) return s.object;
    return nullptr;
}

void Runtime::adopt(Key k, void* object, Destroy destroy) {
    slots.push_back(Slot{k, object, destroy});
}

void Runtime::remove(Key k) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].key != k) continue;
        Slot gone = slots[i];
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
        gone.destroy(gone.object);
        return;
    }
}

ScopedRuntime::ScopedRuntime()
    : runtime(std::make_unique<Runtime>()), previous(Runtime::install(runtime.get())) {}

ScopedRuntime::~ScopedRuntime() {
    runtime.reset();
    Runtime::install(previous);
}

}  // namespace Engine
