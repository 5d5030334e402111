#pragma once
// The one owner of the engine's state. Static calls such as Time::DeltaTime() forward to the
// installed runtime; a test installs a fresh one for its scope and starts clean.
//
// The engine's own state sits in typed parts, one per subsystem, built with the runtime.
// Teardown: the scene first (its objects still reach every system), then the registry's
// objects, newest first, then the engine's parts in reverse order of the list below.
//
// Upper layers keep their own objects here too (Get<T>() makes one on first ask), without the
// engine knowing their types. Owned objects die in reverse order of creation, so an object
// made while another one is being built (its dependency) outlives it.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class GameObject;
struct AudioState;
struct ClockState;
struct EventSystemState;
struct GameLoopState;
struct HierarchyState;
struct HostState;
struct InputState;
struct LogState;
struct MainThreadQueue;
struct PhysicsState;
struct RandomState;
struct ResourcesState;
struct RoutinePool;
struct SceneManagerState;
struct ScreenState;
struct StoreState;
struct TraceState;
struct TweenPool;

class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The installed runtime; a process default until one is installed. Main thread only:
    // a worker takes what it needs along when it starts.
    static Runtime& Current();

    // One frame, in the engine's fixed phase order (Runtime.cpp lists it). The runtime is
    // the installed one while it runs.
    void Frame(float unscaledDelta);
    // A scene hands over each object just before its memory is freed, so the systems that
    // hold raw pointers into it can let go.
    void ObjectFreed(GameObject& object);

    // The engine's parts, in order of creation.
    LogState& Logger() { return *logger; }
    TraceState& Tracer() { return *tracer; }
    ClockState& Clock() { return *clock; }
    RandomState& RandomSource() { return *randomSource; }
    ScreenState& ScreenSize() { return *screenSize; }
    HierarchyState& Hierarchy() { return *hierarchy; }
    HostState& Device() { return *device; }
    ResourcesState& ResourceFiles() { return *resourceFiles; }
    StoreState& Store() { return *store; }
    MainThreadQueue& MainThreadTasks() { return *mainThreadTasks; }
    AudioState& Audio() { return *audio; }
    InputState& InputQueue() { return *inputQueue; }
    EventSystemState& UiEvents() { return *uiEvents; }
    PhysicsState& Contacts() { return *contacts; }
    TweenPool& Tweens() { return *tweens; }
    RoutinePool& Routines() { return *routines; }
    GameLoopState& Systems() { return *systems; }
    SceneManagerState& Scenes() { return *scenes; }

    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        return Emplace<T>();
    }

    template <class T>
    T* Find() {
        void* object = lookup(key<T>());
        return static_cast<T*>(object);
    }

    // Replaces an owned T: the old one dies first (it may hold what the new one needs, a
    // lock or a file); the new one counts as the newest for the destruction order.
    template <class T, class... A>
    T& Emplace(A&&... a) {
        Drop<T>();
        T* object = new T(std::forward<A>(a)...);
        adopt(key<T>(), object, [](void* p) { delete static_cast<T*>(p); });
        return *object;
    }

    template <class T>
    void Drop() {
        remove(key<T>());
    }

    // How many objects the registry holds.
    size_t OwnedCount() const { return slots.size(); }

  private:
    friend class ScopedRuntime;
    using Key = const void*;
    using Destroy = void (*)(void*);

    // One address per type, the same in every translation unit.
    template <class T>
    struct TypeKey {
        inline static const char id = 0;
    };
    template <class T>
    static Key key() {
        return &TypeKey<T>::id;
    }

    struct Slot {
        Key key;
        void* object;
        Destroy destroy;
    };

    void* lookup(Key k) const;
    void adopt(Key k, void* object, Destroy destroy);
    void remove(Key k);

    // Installs `runtime` (nullptr: the process default) and returns what was installed.
    static Runtime* install(Runtime* runtime);

    std::vector<Slot> slots;  // in order of creation

    std::unique_ptr<LogState> logger;
    std::unique_ptr<TraceState> tracer;
    std::unique_ptr<ClockState> clock;
    std::unique_ptr<RandomState> randomSource;
    std::unique_ptr<ScreenState> screenSize;
    std::unique_ptr<HierarchyState> hierarchy;
    std::unique_ptr<HostState> device;
    std::unique_ptr<ResourcesState> resourceFiles;
    std::unique_ptr<StoreState> store;
    std::unique_ptr<MainThreadQueue> mainThreadTasks;
    std::unique_ptr<AudioState> audio;
    std::unique_ptr<InputState> inputQueue;
    std::unique_ptr<EventSystemState> uiEvents;
    std::unique_ptr<PhysicsState> contacts;
    std::unique_ptr<TweenPool> tweens;
    std::unique_ptr<RoutinePool> routines;
    std::unique_ptr<GameLoopState> systems;
    std::unique_ptr<SceneManagerState> scenes;
};

// A fresh runtime installed for a scope; the previous one comes back at its end. A test
// fixture that holds one starts from a clean engine. As a fixture member it goes after the
// members that its sinks and back ends write to (members die in reverse order, so it tears
// down first) and before any engine object the fixture holds by value.
class ScopedRuntime {
  public:
    ScopedRuntime();
    ~ScopedRuntime();
    ScopedRuntime(const ScopedRuntime&) = delete;
    ScopedRuntime& operator=(const ScopedRuntime&) = delete;

    // Tears the runtime down and installs a fresh one in its place (a table's next case).
    void Renew();

    Runtime& operator*() { return *runtime; }
    Runtime* operator->() { return runtime.get(); }

  private:
    // Dies while still installed, so what it owns tears down against itself.
    std::unique_ptr<Runtime> runtime;
    Runtime* previous;
};

}  // namespace Engine
