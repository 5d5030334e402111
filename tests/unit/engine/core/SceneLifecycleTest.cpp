#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace Engine;

namespace {

std::vector<std::string> events;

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
        SceneManager::Register(0, "test", [](Scene&) {});
        SceneManager::LoadScene(0);
        scene = SceneManager::ActiveScene();
    }
    Scene* scene = nullptr;
    ScopedRuntime runtime;
};

TEST_F(SceneLifecycle, OrderOverFirstFrames) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Probe>("a");
    GameLoop::Frame(1.0f / 45);
    GameLoop::Frame(1.0f / 45);
    std::vector<std::string> want = {"a.Awake",      "a.OnEnable", "a.Start",     "a.Update",
                                     "a.LateUpdate", "a.Update",   "a.LateUpdate"};
    EXPECT_EQ(events, want);
}

TEST_F(SceneLifecycle, ActivationFollowsTheHierarchy) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", parent);
    child.AddComponent<Probe>("c");
    events.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(events, std::vector<std::string>{"c.OnDisable"});
    events.clear();
    GameLoop::Frame(1.0f / 45);
    EXPECT_TRUE(events.empty());  // an inactive object does not update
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
    size_t before = scene->ObjectCount();
    GameObject::Destroy(o);
    EXPECT_TRUE(kid.IsDestroyed());
    EXPECT_EQ(scene->ObjectCount(), before);
    events.clear();
    GameLoop::Frame(1.0f / 45);
    // Destruction waits for the end of the frame, so the object still has this frame.
    EXPECT_EQ(events, (std::vector<std::string>{"k.Start", "k.Update", "k.LateUpdate",
                                                "k.OnDisable", "k.OnDestroy"}));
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
    EXPECT_EQ(GameObject::Find("B"), &b);
    b.SetActive(false);
    EXPECT_EQ(GameObject::Find("A/B/C"), nullptr);
    EXPECT_NE(a.FindChild("B/C"), nullptr);  // a path below an object includes inactive ones
}

TEST_F(SceneLifecycle, AsyncLoadReplacesTheSceneNextFrame) {
    SceneManager::Register(1, "next", [](Scene&) { GameObject::Create("fresh"); });
    GameObject::Create("old").AddComponent<Probe>("old");
    EXPECT_FALSE(SceneManager::LoadPending());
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
    EXPECT_EQ(events, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy"}));
}

}  // namespace
