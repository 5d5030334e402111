#include "engine/core/Runtime.h"

#include <atomic>

#include "engine/audio/AudioState.h"
#include "engine/core/CoreState.h"
#include "engine/core/MainThread.h"
#include "engine/host/HostState.h"
#include "engine/input/InputState.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/prefs/StoreState.h"
#include "engine/resources/ResourcesState.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPool.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventSystemState.h"

namespace Engine {
namespace {
// The runtime that static calls reach. Changed only on the main thread (ScopedRuntime, a
// frame of a runtime that was not installed); atomic because workers read the host's
// network answer through it.
std::atomic<Runtime*> installed{nullptr};

// Never destroyed: objects of other layers that still live in statics may reach the engine
// from their destructors at exit, after every function-local static before them is gone.
Runtime& processDefault() {
    static Runtime* fallback = new Runtime();
    return *fallback;
}

template <class T>
void destroy(std::unique_ptr<T>& part) {
    part.reset();
}
}  // namespace

Runtime::Runtime()
    : logger(std::make_unique<LogState>()),
      tracer(std::make_unique<TraceState>()),
      clock(std::make_unique<ClockState>()),
      randomSource(std::make_unique<RandomState>()),
      screenSize(std::make_unique<ScreenState>()),
      hierarchy(std::make_unique<HierarchyState>()),
      device(std::make_unique<HostState>()),
      resourceFiles(std::make_unique<ResourcesState>()),
      store(std::make_unique<StoreState>()),
      mainThreadTasks(std::make_unique<MainThreadQueue>()),
      audio(std::make_unique<AudioState>()),
      inputQueue(std::make_unique<InputState>()),
      uiEvents(std::make_unique<EventSystemState>()),
      contacts(std::make_unique<PhysicsState>()),
      tweens(std::make_unique<TweenPool>()),
      routines(std::make_unique<RoutinePool>()),
      systems(std::make_unique<GameLoopState>()),
      scenes(std::make_unique<SceneManagerState>()) {
    slots.reserve(32);
}

Runtime::~Runtime() {
    // Whatever the teardown reaches through static calls is this runtime's own.
    Runtime* before = install(this);
    scenes->pending.reset();
    scenes->active.reset();
    // A destructor may still ask for an object made before its own; newer ones are gone.
    while (!slots.empty()) {
        Slot last = slots.back();
        slots.pop_back();
        last.destroy(last.object);
    }
    destroy(scenes);
    destroy(systems);
    destroy(routines);
    destroy(tweens);
    destroy(contacts);
    destroy(uiEvents);
    destroy(inputQueue);
    destroy(audio);
    destroy(mainThreadTasks);
    destroy(store);
    destroy(resourceFiles);
    destroy(device);
    destroy(hierarchy);
    destroy(screenSize);
    destroy(randomSource);
    destroy(clock);
    destroy(tracer);
    destroy(logger);
    install(before == this ? nullptr : before);
}

Runtime& Runtime::Current() {
    Runtime* r = installed.load(std::memory_order_acquire);
    return r ? *r : processDefault();
}

Runtime* Runtime::install(Runtime* runtime) {
    return installed.exchange(runtime, std::memory_order_acq_rel);
}

void Runtime::Frame(float unscaledDelta) {
    Runtime* before = installed.load(std::memory_order_acquire);
    if (before != this) install(this);
    // The phases of a frame. The back end then draws what the frame left (render
    // submission) and presents it.
    Time::BeginFrame(unscaledDelta);     // the clock
    SceneManager::ProcessPendingLoad();  // the scene asked for during the last frame
    MainThread::RunPending();            // main-thread tasks that are due
    if (inputQueue->installed) {
        Input::BeginFrame();          // input latched
        EventSystem::ProcessFrame();  // UI events
    }
    GameLoop::RunSystems(FramePhase::Early);
    if (Scene* scene = SceneManager::ActiveScene()) scene->RunUpdate();  // Start, Update
    Tweens::StepFrame();                                                 // tweens, then routines
    GameLoop::RunSystems(FramePhase::AfterUpdate);
    if (contacts->installed) Physics::Step();  // trigger contacts
    GameLoop::RunSystems(FramePhase::Physics);
    if (Scene* scene = SceneManager::ActiveScene()) scene->RunLateUpdate();
    GameLoop::RunSystems(FramePhase::EndOfFrame);
    if (Scene* scene = SceneManager::ActiveScene()) scene->FlushDestroyed();
    if (before != this) install(before);
}

void Runtime::ObjectFreed(GameObject& object) {
    Tweens::OnObjectFreed(object);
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

void ScopedRuntime::Renew() {
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    Runtime::install(runtime.get());
}

}  // namespace Engine
