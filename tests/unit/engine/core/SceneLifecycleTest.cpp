/*
 * Runs small scenes one frame at a time and compares the exact sequence of component hooks with a
 * written list. Probe components append to a shared log as the engine calls them, so a test builds
 * objects, often clears the log to drop the set-up noise, steps a frame and compares. The first
 * tests cover activation, prefabs, destruction, lookup and scene loading. The table-driven part
 * then changes components from inside a callback, to pin down what a pass does when its set of
 * components shifts under it. The last test checks which hooks a type is found to override.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace Engine;

namespace {

// The one log that the components here write to. It sits outside the fixture because the hooks
// have no access to the test object, so SetUp must empty it or one test's hooks would show up in
// the next one's list.
std::vector<std::string> events;

// Logs "tag.Hook" for each hook, so a single list shows both the order of hooks and the order of
// components.
struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Awake() override { events.push_back(tag + ".Awake"); }
    void OnEnable() override { events.push_back(tag + ".OnEnable"); }
    void Start() override { events.push_back(tag + ".Start"); }
    void Update() override { events.push_back(tag + ".Update"); }
    void LateUpdate() override { events.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { events.push_back(tag + ".OnDestroy"); }
};

class SceneLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        events.clear();
        // Registering comes first, as the load names the scene by its index. The builder is empty,
        // so a test starts with no objects of its own.
        SceneManager::Register(0, "test", [](Scene&) {});
        SceneManager::LoadScene(0);
        scene = SceneManager::ActiveScene();
    }
    Scene* scene = nullptr;
    // Built with the fixture, hence before SetUp makes its first SceneManager call.
    ScopedRuntime runtime;
};

TEST_F(SceneLifecycle, OrderOverFirstFrames) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Probe>("a");
    GameLoop::Frame(1.0f / 45);
    GameLoop::Frame(1.0f / 45);
    // AddComponent already gave Awake and OnEnable; the first frame adds Start before its updates,
    // and the second frame repeats only the updates.
    std::vector<std::string> want = {"a.Awake",      "a.OnEnable", "a.Start",     "a.Update",
                                     "a.LateUpdate", "a.Update",   "a.LateUpdate"};
    EXPECT_EQ(events, want);
}

TEST_F(SceneLifecycle, ActivationFollowsTheHierarchy) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", parent);
    child.AddComponent<Probe>("c");
    // Drops the c.Awake and c.OnEnable that AddComponent logged.
    events.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(events, std::vector<std::string>{"c.OnDisable"});
    events.clear();
    GameLoop::Frame(1.0f / 45);
    EXPECT_TRUE(events.empty());  // an inactive object does not update
    // The child is already inactive through its parent, so clearing its own flag sends no second
    // OnDisable. The flag still counts afterwards: activating the parent alone does not wake the
    // child.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(events.empty());  // still inactive itself
    child.SetActive(true);
    EXPECT_EQ(events, std::vector<std::string>{"c.OnEnable"});
}

TEST_F(SceneLifecycle, AwakeWaitsForFirstActivation) {
    GameObject& o = GameObject::Create("o");
    o.SetActive(false);
    o.AddComponent<Probe>("p");
    EXPECT_TRUE(events.empty());
    // The first activation delivers the Awake that AddComponent held back, then OnEnable. Start is
    // missing because no frame has run.
    o.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(SceneLifecycle, PrefabWakesAfterTheWholeTreeStands) {
    Prefab prefab{"t", [](Transform* parent) -> GameObject& {
                      GameObject& root = GameObject::Create("root", parent);
                      root.AddComponent<Probe>("root");
                      // A component of the root that looks up a child must find it in Awake.
                      GameObject& kid = GameObject::Create("kid", root);
                      kid.AddComponent<Probe>("kid");
                      // A marker between building and waking: if AddComponent woke components
                      // inside the builder, root.Awake would be logged ahead of it.
                      events.push_back("built");
                      return root;
                  }};
    GameObject& r = Instantiate(prefab);
    EXPECT_EQ(events, (std::vector<std::string>{"built", "root.Awake", "root.OnEnable", "kid.Awake",
                                                "kid.OnEnable"}));
    EXPECT_NE(r.FindChild("kid"), nullptr);
}

TEST_F(SceneLifecycle, DestroyRunsAtFrameEndAndFreesTheSubtree) {
    GameObject& o = GameObject::Create("o");
    GameObject& kid = GameObject::Create("kid", o);
    kid.AddComponent<Probe>("k");
    // Counts both o and kid, which the check after the frame relies on.
    size_t before = scene->ObjectCount();
    // Marks the whole subtree at once but removes nothing yet: kid already reports itself
    // destroyed while the count stays the same.
    GameObject::Destroy(o);
    EXPECT_TRUE(kid.IsDestroyed());
    EXPECT_EQ(scene->ObjectCount(), before);
    events.clear();
    GameLoop::Frame(1.0f / 45);
    // Destruction waits for the end of the frame, so the object still has this frame.
    EXPECT_EQ(events, (std::vector<std::string>{"k.Start", "k.Update", "k.LateUpdate",
                                                "k.OnDisable", "k.OnDestroy"}));
    // The parent and its child are both gone, hence two. From here on the test looks up by name
    // and leaves the old references alone.
    EXPECT_EQ(scene->ObjectCount(), before - 2);
    events.clear();
    GameLoop::Frame(1.0f / 45);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GameObject::Find("o"), nullptr);
}

TEST_F(SceneLifecycle, FindByNameAndPathSeesOnlyActiveObjects) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B", a);
    GameObject::Create("C", b);
    EXPECT_EQ(GameObject::Find("A/B/C")->Name(), "C");
    // A bare name also finds an object that is not a root.
    EXPECT_EQ(GameObject::Find("B"), &b);
    // C keeps its own active flag, but an inactive B above it is enough to hide it from the global
    // lookup.
    b.SetActive(false);
    EXPECT_EQ(GameObject::Find("A/B/C"), nullptr);
    EXPECT_NE(a.FindChild("B/C"), nullptr);  // a path below an object includes inactive ones
}

TEST_F(SceneLifecycle, AsyncLoadReplacesTheSceneNextFrame) {
    SceneManager::Register(1, "next", [](Scene&) { GameObject::Create("fresh"); });
    GameObject::Create("old").AddComponent<Probe>("old");
    EXPECT_FALSE(SceneManager::LoadPending());
    // Only queues the load. The old scene stays until the next frame, and op reports when the swap
    // is done.
    auto op = SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(SceneManager::LoadPending());
    events.clear();
    GameLoop::Frame(1.0f / 45);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(SceneManager::LoadPending());
    EXPECT_EQ(SceneManager::ActiveScene()->BuildIndex(), 1);
    EXPECT_EQ(GameObject::Find("old"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    // There is no old.Start or old.Update, so the swap comes before the frame's component passes.
    // A component that never started still gets OnDisable and OnDestroy.
    EXPECT_EQ(events, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy"}));
}

// A callback that enables, disables or adds components while a frame walks them: each pass
// still goes in creation order and looks at every component's state when it reaches it.
struct Actor : Probe {
    using Probe::Probe;
    // Either callback may stay empty. A set one runs after the hook's own log entry, so what it
    // causes is listed behind that entry.
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    void Start() override {
        Probe::Start();
        if (onStart) onStart();
    }
    void Update() override {
        Probe::Update();
        if (onUpdate) onUpdate();
    }
};

struct Cast {
    Actor* a;  // made first, started
    Actor* b;  // made second, started
};

struct WalkCase {
    const char* name;
    // Runs after a and b have had their first frame; events are cleared after it.
    std::function<void(Cast&)> setUp;
    std::vector<std::string> frame;  // the next frame's events
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneWalk : public SceneLifecycle, public ::testing::WithParamInterface<WalkCase> {};

Actor& makeActor(const char* tag) {
    return GameObject::Create(tag).AddComponent<Actor>(tag);
}

TEST_P(SceneWalk, EachPassSeesTheStateACallbackLeft) {
    // Braces evaluate left to right, so a is surely created before b. Function arguments would not
    // promise that, and the expected lists depend on it.
    Cast cast{&makeActor("a"), &makeActor("b")};
    // Uses up the Start of a and b, which is why neither appears as a Start in the table.
    GameLoop::Frame(1.0f / 45);
    GetParam().setUp(cast);
    events.clear();
    GameLoop::Frame(1.0f / 45);
    EXPECT_EQ(events, GetParam().frame);
}

const WalkCase WALK_CASES[] = {
    {"EnablingALaterOneUpdatesItThisFrame",
     [](Cast& c) {
         c.b->SetEnabled(false);
         // b comes after a in the pass, so it is enabled by the time the pass reaches it and still
         // gets this frame's Update.
         c.a->onUpdate = [b = c.b] { b->SetEnabled(true); };
     },
     {"a.Update", "b.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
    {"EnablingAnEarlierOneWaitsForTheNextPass",
     [](Cast& c) {
         c.a->SetEnabled(false);
         // The update pass has already gone by a, which therefore misses Update; the late pass
         // begins again from the front and finds it enabled.
         c.b->onUpdate = [a = c.a] { a->SetEnabled(true); };
     },
     {"b.Update", "a.OnEnable", "a.LateUpdate", "b.LateUpdate"}},
    {"DisablingALaterOneSkipsIt",
     [](Cast& c) { c.a->onUpdate = [b = c.b] { b->SetEnabled(false); }; },
     {"a.Update", "b.OnDisable", "a.LateUpdate"}},
    {"OffAndOnAgainIsStillVisitedOnce",
     [](Cast& c) {
         // The toggle logs OnDisable and OnEnable on the spot, yet a gets no second Update.
         c.a->onUpdate = [a = c.a] {
             a->SetEnabled(false);
             a->SetEnabled(true);
         };
     },
     {"a.Update", "a.OnDisable", "a.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
    {"ANewComponentStartsNextFrame",
     [](Cast& c) { c.a->onUpdate = [] { GameObject::Create("n").AddComponent<Probe>("n"); }; },
     {"a.Update", "n.Awake", "n.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
    {"DestroyedThisFrameStillUpdates",
     [](Cast& c) { c.a->onUpdate = [b = c.b] { GameObject::Destroy(b->GetGameObject()); }; },
     {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
    {"AStartEnablingALaterNewOneStartsItToo",
     [](Cast&) {
         Actor& x = makeActor("x");
         Actor& y = makeActor("y");
         y.SetEnabled(false);
         // y is itself a reference, so the capture refers to the Actor in the scene and stays
         // valid after setUp returns. Starts all run before the first Update, so y joins that
         // frame's updates too.
         x.onStart = [&y] { y.SetEnabled(true); };
     },
     {"x.Start", "y.OnEnable", "y.Start", "a.Update", "b.Update", "x.Update", "y.Update",
      "a.LateUpdate", "b.LateUpdate", "x.LateUpdate", "y.LateUpdate"}},
    {"AStartEnablingAnEarlierNewOneLeavesItForNextFrame",
     [](Cast&) {
         Actor& x = makeActor("x");
         Actor& y = makeActor("y");
         x.SetEnabled(false);
         // The start pass is already past x. Being enabled but not started, x gets neither Update
         // nor LateUpdate in this frame.
         y.onStart = [&x] { x.SetEnabled(true); };
     },
     {"y.Start", "x.OnEnable", "a.Update", "b.Update", "y.Update", "a.LateUpdate", "b.LateUpdate",
      "y.LateUpdate"}},
};

INSTANTIATE_TEST_SUITE_P(Callbacks, SceneWalk, ::testing::ValuesIn(WALK_CASES),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// A frame calls only the hooks a type overrides, found through any class in between.
struct LateOnly : Component {
    void LateUpdate() override { events.push_back("late.LateUpdate"); }
};
struct UpdatingBase : Component {
    void Update() override { events.push_back("base.Update"); }
};
// Overrides nothing itself; its Update has to be found in the base.
struct Derived : UpdatingBase {};

TEST_F(SceneLifecycle, FrameFindsTheHooksATypeOverrides) {
    // Checked at compile time, so a wrong answer stops the build before any test runs.
    static_assert(!OverridesUpdate<Component> && !OverridesLateUpdate<Component>);
    static_assert(OverridesLateUpdate<LateOnly> && !OverridesUpdate<LateOnly>);
    static_assert(OverridesUpdate<Derived> && !OverridesLateUpdate<Derived>);
    GameObject& o = GameObject::Create("o");
    o.AddComponent<LateOnly>();
    o.AddComponent<Derived>();
    GameLoop::Frame(1.0f / 45);
    // LateOnly was added first but logs last: the update pass finishes before the late pass
    // begins.
    EXPECT_EQ(events, (std::vector<std::string>{"base.Update", "late.LateUpdate"}));
}

}  // namespace
