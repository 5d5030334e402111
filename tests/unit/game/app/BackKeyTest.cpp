// The back key closes the top dialog through its own close button, and only where a finger
// could: hidden or disabled buttons refuse, and the first open dialog decides.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/app/BackKey.h"

namespace {

using Engine::GameObject;

// The dialogs as the screens name them, each with its close button; "BtPlay" twice, as
// the cat collection and the result dialog both have one.
class BackKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::SceneManager::Register(0, "test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene(0);
        Engine::Input::Install();
        GameObject& canvas = GameObject::Create("Canvas");
        dialog(canvas, "ScoreDetail", "ScoreDetail/Panel", "BtPlay", "result play");
        dialog(canvas, "ContinueMain", "ContinueMain/Panel", "BtNo", "continue no");
        dialog(canvas, "RectTextTutorial", "", "", "");
        GameObject& footer = GameObject::Create("Footer", canvas);
        button(footer, "RectBtHelp", "help");
        button(footer, "rectBtSetting", "setting");
        panels["rectBtSound"] = &GameObject::Create("rectBtSound", footer);
        dialog(canvas, "CatSelectDialog", "CatSelectDialog/Panel", "BtPlay", "cat play");
        dialog(canvas, "rectPP", "rectPP/Panel", "BtClose", "documents close");
        for (auto& [name, obj] : panels) obj->SetActive(false);
        key = &GameObject::Create("BackKey").AddComponent<BackKey>();
    }

    void dialog(GameObject& canvas, const std::string& name, const std::string& inner,
                const std::string& bt, const std::string& label) {
        GameObject& root = GameObject::Create(name, canvas);
        panels[name] = &root;
        if (bt.empty()) return;
        GameObject& panel = GameObject::Create(inner.substr(inner.find('/') + 1), root);
        button(panel, bt, label);
    }
    void button(GameObject& parent, const std::string& name, const std::string& label) {
        GameObject& o = GameObject::Create(name, parent);
        auto& b = o.AddComponent<Engine::Button>();
        b.AddListener([this, label] { clicks.push_back(label); });
        buttons[label] = &o;
    }

    std::map<std::string, GameObject*> panels, buttons;
    std::vector<std::string> clicks;
    BackKey* key = nullptr;
    Engine::ScopedRuntime runtime;
};

TEST_F(BackKeyTest, TapsTheCloseButtonOfTheTopDialogOnly) {
    struct Case {
        const char* name;
        std::set<std::string> shown;
        std::set<std::string> hiddenButtons;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing open", {}, {}, {}},
        {"result dialog", {"ScoreDetail"}, {}, {"result play"}},
        // The cat collection's own play button, not the result dialog's of the same name.
        {"cat collection", {"CatSelectDialog", "ScoreDetail"}, {}, {"cat play"}},
        {"settings unfolded: the settings button folds them", {"rectBtSound"}, {}, {"setting"}},
        {"documents over the unfolded settings",
         {"rectPP", "rectBtSound"},
         {},
         {"documents close"}},
        {"tutorial panel", {"RectTextTutorial"}, {}, {"help"}},
        // Before No appears the key does nothing, and the dialog below is not touched.
        {"continue offer before No shows", {"ContinueMain", "ScoreDetail"}, {"continue no"}, {}},
        {"continue offer", {"ContinueMain"}, {}, {"continue no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        for (auto& [name, obj] : panels) obj->SetActive(c.shown.count(name) > 0);
        for (auto& [label, obj] : buttons) obj->SetActive(c.hiddenButtons.count(label) == 0);
        EXPECT_EQ(key->Press(), !c.expected.empty());
        EXPECT_EQ(clicks, c.expected);
    }
}

TEST_F(BackKeyTest, ADisabledButtonRefusesTheKey) {
    panels["ContinueMain"]->SetActive(true);
    buttons["continue no"]->GetComponent<Engine::Button>()->SetInteractable(false);
    EXPECT_FALSE(key->Press());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(BackKeyTest, EscapeInTheFramePressesTheKeyOnce) {
    panels["ScoreDetail"]->SetActive(true);
    Engine::Input::QueueKey(Engine::Key::Escape, true);
    Engine::GameLoop::Frame(1.0f / 45.0f);
    Engine::GameLoop::Frame(1.0f / 45.0f);  // held: no second press
    EXPECT_EQ(clicks, std::vector<std::string>{"result play"});
    Engine::Input::QueueKey(Engine::Key::Escape, false);
    Engine::Input::QueueKey(Engine::Key::Space, true);
    Engine::GameLoop::Frame(1.0f / 45.0f);
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
