#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"

using namespace Engine;

namespace {

std::vector<std::string> entered;  // "trigger<-other" per enter event the trigger side got

struct Probe : Component {
    void OnTriggerEnter(Collider& other) override {
        if (GetGameObject().GetComponent<Collider>()->isTrigger)
            entered.push_back(GetGameObject().Name() + "<-" + other.GetGameObject().Name());
    }
};

// Disables another collider when its trigger is entered, as a coin picked up would.
struct Disabler : Component {
    Collider* target = nullptr;
    void OnTriggerEnter(Collider&) override { target->SetEnabled(false); }
};

class Contacts : public ::testing::Test {
  protected:
    void SetUp() override {
        entered.clear();
        SceneManager::Register(0, "test", [](Scene&) {});
        SceneManager::LoadScene(0);
        body = &GameObject::Create("body");
        body->GetTransform().SetPosition({0, 0, -50});
        body->AddComponent<Collider>();
        body->AddComponent<Rigidbody>();
    }

    // A unit trigger at the origin, where the body goes to touch them all at once.
    static GameObject& Trigger(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = parent ? GameObject::Create(name, *parent) : GameObject::Create(name);
        o.AddComponent<Collider>().isTrigger = true;
        o.AddComponent<Probe>();
        return o;
    }
    void Touch() {
        body->GetTransform().SetPosition({0, 0, 0});
        Physics::Step();
    }
    void Leave() {
        body->GetTransform().SetPosition({0, 0, -50});
        Physics::Step();
    }

    GameObject* body = nullptr;
    ScopedRuntime runtime;
};

TEST_F(Contacts, EnterEventsFollowTheHierarchyNotTheOrderOfEnabling) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& b1 = Trigger("b1", &b);
    GameObject& a1 = Trigger("a1", &a);
    GameObject& a0 = Trigger("a0", &a);
    GameObject& top = Trigger("top");
    for (GameObject* o : {&top, &a0, &a1, &b1}) o->SetActive(false);
    for (GameObject* o : {&b1, &top, &a0, &a1}) o->SetActive(true);

    Touch();
    EXPECT_EQ(entered, (std::vector<std::string>{"a1<-body", "a0<-body", "b1<-body", "top<-body"}));

    // Moves in the hierarchy move the events with them.
    Leave();
    entered.clear();
    a1.GetTransform().SetAsLastSibling();
    top.GetTransform().SetParent(&b.GetTransform());
    b1.GetTransform().SetParent(&a.GetTransform());
    Touch();
    EXPECT_EQ(entered, (std::vector<std::string>{"a0<-body", "a1<-body", "b1<-body", "top<-body"}));

    // A parent's trigger comes before its children's.
    Leave();
    entered.clear();
    a.AddComponent<Collider>().isTrigger = true;
    a.AddComponent<Probe>();
    Touch();
    EXPECT_EQ(entered.front(), "a<-body");
}

TEST_F(Contacts, AColliderLeavesTheStepWhenDisabledAndComesBackWhenEnabled) {
    struct Case {
        const char* name;
        void (*leave)(GameObject& trigger, GameObject& parent);
        void (*back)(GameObject& trigger, GameObject& parent);
    };
    const Case cases[] = {
        {"collider disabled",
         [](GameObject& t, GameObject&) { t.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& t, GameObject&) { t.GetComponent<Collider>()->SetEnabled(true); }},
        {"object inactive", [](GameObject& t, GameObject&) { t.SetActive(false); },
         [](GameObject& t, GameObject&) { t.SetActive(true); }},
        {"parent inactive", [](GameObject&, GameObject& p) { p.SetActive(false); },
         [](GameObject&, GameObject& p) { p.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entered.clear();
        GameObject& parent = GameObject::Create(std::string("parent of ") + c.name);
        GameObject& trig = Trigger("t", &parent);
        c.leave(trig, parent);
        Touch();
        EXPECT_TRUE(entered.empty());
        c.back(trig, parent);
        Physics::Step();  // still overlapping: entering now
        EXPECT_EQ(entered, std::vector<std::string>{"t<-body"});
        Physics::Step();  // staying inside sends nothing more
        EXPECT_EQ(entered.size(), 1u);
        Leave();
        GameObject::Destroy(parent);
        SceneManager::ActiveScene()->FlushDestroyed();
    }
    // A destroyed trigger is gone from the step.
    GameObject& gone = Trigger("gone");
    GameObject::Destroy(gone);
    SceneManager::ActiveScene()->FlushDestroyed();
    entered.clear();
    Touch();
    EXPECT_TRUE(entered.empty());
}

TEST_F(Contacts, OnlyAnObjectsFirstColliderAndOnlyPairsWithABodyCount) {
    GameObject& twice = Trigger("twice");
    twice.AddComponent<Collider>().isTrigger = true;  // a second one adds no second event
    GameObject& lone = Trigger("lone");
    lone.GetTransform().SetPosition({3, 0, 0});
    GameObject& other = Trigger("other");  // two triggers, no body: no contact
    other.GetTransform().SetPosition({3, 0, 0});
    Touch();
    EXPECT_EQ(entered, std::vector<std::string>{"twice<-body"});

    // A body added to an enabled collider's object makes its pairs count from the next step.
    entered.clear();
    other.AddComponent<Rigidbody>();
    Physics::Step();
    EXPECT_EQ(entered, (std::vector<std::string>{"lone<-other", "other<-lone"}));
}

TEST_F(Contacts, AHandlerDisablingCollidersMidStepLeavesTheStepWhole) {
    GameObject& first = Trigger("first");
    GameObject& second = Trigger("second");
    Trigger("third");
    auto& d = first.AddComponent<Disabler>();
    d.target = second.GetComponent<Collider>();
    Touch();
    // The step works on the colliders it began with; the change counts from the next one.
    EXPECT_EQ(entered, (std::vector<std::string>{"first<-body", "second<-body", "third<-body"}));
    entered.clear();
    Leave();
    Touch();
    EXPECT_EQ(entered, (std::vector<std::string>{"first<-body", "third<-body"}));
}

}  // namespace
