/*
 * SetUp builds the manager and its helpers afresh and links them in both directions, so the
 * controllers find each other as they do in the game. MakeFooter is a separate step for tests that
 * need the footer. Tests then change state through the manager and read the results from the
 * recorded traces. Reset rebuilds everything for the next row of a table, so pointers taken before
 * it must not be used afterwards.
 */
#pragma once
// Shared set-up for the cat collection, settings, legal and tutorial tests: the real game
// flow manager and HUD on inactive holders (so their scene start never runs), user data
// over an in-memory store, the sound and vibration switches, the footer's three
// controllers, and documents read from a private resources folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/prefs/PersistentStore.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/app/SoundController.h"
#include "game/app/SoundManager.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/app/VibController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/UiController.h"
#include "tests/support/ScreenTestSupport.h"

namespace FooterScreenTest {

namespace fs = std::filesystem;

// A folder of resources that lives as long as the fixture.
class ResourceFolder {
  public:
    // Makes a uniquely named folder and points the resource loader at it. If the folder cannot be
    // made, root stays empty and the destructor deletes nothing.
    ResourceFolder() {
        std::string pattern = (fs::temp_directory_path() / "catroad-screensb-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        if (::mkdtemp(pattern.data())) root = pattern;
        // Saved before the root is replaced, so the destructor can put it back. Two folders alive
        // at once must be destroyed in reverse order, or the wrong root is restored.
        oldRoot = Engine::Resources::Root();
        Engine::Resources::SetRoot(root);
    }
    ~ResourceFolder() {
        // The old root comes back before the files go, so the loader never points at a deleted
        // folder.
        Engine::Resources::SetRoot(oldRoot);
        // With an error code, a failed removal is not thrown out of the destructor.
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // A copy would restore the root and delete the folder a second time.
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // Writes "<root>/<path>.txt".
    void Write(const std::string& path, std::string_view text) const {
        // The path may hold subfolders: "Text/Terms" becomes "<root>/Text/Terms.txt", and the next
        // line makes the missing folders.
        fs::path file = root / (path + ".txt");
        fs::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, and truncation replaces an earlier document of the
        // same name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Removing a document that does not exist is not an error.
    void Remove(const std::string& path) const {
        std::error_code ec;
        fs::remove(root / (path + ".txt"), ec);
    }

  private:
    fs::path root;
    fs::path oldRoot;
};

// Base for the footer tests. Derived fixtures call this SetUp first, then add their own controller
// and register it with the manager.
class Fixture : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Reset runs SetUp again on the same fixture object, so the traces, logs and stored data
        // of the previous case have to be cleared here.
        traces.clear();
        logs.clear();
        store.DeleteAll();
        // Every set-up starts in English; a test that needs another language sets it afterwards,
        // and again after each Reset.
        Engine::Host::SetLanguage("en");

        Engine::GameObject& flow = Engine::GameObject::Create("Flow");
        // Switched off before any component is added, so none of them is ever on an active object.
        // The preferences and HUD below are children of Flow and are inactive with it.
        flow.SetActive(false);
        manager = &flow.AddComponent<GameScene::GameSceneManager>();
        prefs = &Engine::GameObject::Create("TestPlayerPrefs", flow)
                     .AddComponent<::TestPlayerPrefs>(store);
        manager->TestPlayerPrefs = prefs;
        ui = &Engine::GameObject::Create("UiController", flow)
                  .AddComponent<GameScene::UiController>();
        ui->manager = manager;
        manager->UiController = ui;
        Engine::GameObject& bg = Engine::GameObject::Create("RectBackGroundColorAlpha");
        ui->RectBackGroundColorAlpha = &bg;

        // From here on the holders are separate, active objects, unlike those under Flow.
        soundManager = &Engine::GameObject::Create("SoundManager").AddComponent<SoundManager>();
        sound = &Engine::GameObject::Create("SoundController")
                     .AddComponent<GameScene::SoundController>();
        sound->manager = manager;
        manager->SoundController = sound;
        vib = &Engine::GameObject::Create("VibController").AddComponent<GameScene::VibController>();
        vib->manager = manager;
        manager->VibController = vib;
    }
    // A fresh fixture for the next case of a table.
    void Reset() {
        // TearDown and SetUp are virtual, so a derived fixture's own versions run too. The runtime
        // is renewed between them, when the old set-up is gone and the new one not yet begun.
        TearDown();
        runtime.Renew();
        SetUp();
    }

    void SetState(GameScene::GameState s) { manager->GameStateChange(s); }
    GameScene::GameState State() const { return manager->NowGameState(); }
    // The purse, set the way the game sets it after a purchase.
    void SetCoins(int coins) { manager->CatBuy(coins); }

    // The footer's three controllers with the objects their logic touches: the collection's
    // open button, the settings button with what unfolds from it, the help button and panel.
    void MakeFooter() {
        // SetUp does not call this. After a Reset the three footer pointers keep their old
        // addresses until MakeFooter runs again.
        Engine::GameObject& catHolder = Engine::GameObject::Create("CatSelectController");
        cats = &catHolder.AddComponent<GameScene::CatSelectController>();
        cats->manager = manager;
        cats->CatSelectDialog = &Engine::GameObject::Create("CatSelectDialog", catHolder);
        // The collection starts closed, with only its open button showing.
        cats->CatSelectDialog->SetActive(false);
        cats->BtDialogOpen = &Engine::GameObject::Create("BtDialogOpen", catHolder);
        manager->CatSelectController = cats;

        Engine::GameObject& setHolder = Engine::GameObject::Create("SettingsController");
        settings = &setHolder.AddComponent<GameScene::SettingsController>();
        settings->manager = manager;
        settings->rectDialog = &Engine::GameObject::Create("rectDialog", setHolder);
        Engine::GameObject& root = *settings->rectDialog;
        // Makes a button under rectDialog with a rect and an image, and returns the rect, which is
        // what the settings controller stores.
        auto button = [&root](const char* name) {
            Engine::RectTransform& r = MakeRect(name, &root);
            r.GetGameObject().AddComponent<Engine::Image>();
            return &r;
        };
        settings->rectBtSetting = button("rectBtSetting");
        settings->rectBtSetting->SetAnchoredPosition({-150, 48});
        settings->rectBtSound = button("rectBtSound");
        settings->rectBtVib = button("rectBtVib");
        settings->rectBtInfor = button("rectBtInfor");
        settings->rectBtLicense = button("rectBtLicense");
        settings->rectPP = &Engine::GameObject::Create("rectPP", root);
        settings->DialogScrollbar =
            &Engine::GameObject::Create("DialogScrollbar", *settings->rectPP)
                 .AddComponent<Engine::Scrollbar>();
        settings->TextPrivacyPolicyList = MakeBlocks("TextPrivacyPolicyList", 3, *settings->rectPP);
        // Four tabs, each with a child for its label. Their order in the list matches the number
        // in their name.
        for (int i = 0; i < 4; ++i) {
            Engine::GameObject& tab =
                Engine::GameObject::Create("UpperButton_" + std::to_string(i), *settings->rectPP);
            Engine::GameObject::Create("Text", tab).AddComponent<Engine::Text>();
            settings->UpperButton.push_back(&tab);
        }
        manager->SettingsController = settings;

        Engine::GameObject& tutHolder = Engine::GameObject::Create("TutorialController");
        tutorial = &tutHolder.AddComponent<GameScene::TutorialController>();
        tutorial->manager = manager;
        tutorial->RectBtHelp = &MakeRect("RectBtHelp", &tutHolder);
        tutorial->RectTextTutorial = &Engine::GameObject::Create("RectTextTutorial", tutHolder);
        manager->TutorialController = tutorial;
    }

    // Trace events of one kind, in order.
    std::vector<nlohmann::json> Events(std::string_view ev) const {
        std::vector<nlohmann::json> out;
        // Each entry must have an "ev" key, because reading a missing key from a const JSON object
        // is undefined. Matches are copied, so the result outlives a later clearing of the traces.
        for (const auto& t : traces)
            if (t["ev"] == ev) out.push_back(t);
        return out;
    }
    // "ev" is tested first, so type and name are read only from sound events, which have them.
    int CountSound(std::string_view type, std::string_view name) const {
        int n = 0;
        for (const auto& t : traces)
            if (t["ev"] == "sound" && t["type"] == type && t["name"] == name) ++n;
        return n;
    }

    // A UI object with a rect under `parent` (or at the root).
    static Engine::RectTransform& MakeRect(const char* name, Engine::GameObject* parent = nullptr) {
        // Without a parent the object is created at the root of the scene.
        Engine::GameObject& obj =
            parent ? Engine::GameObject::Create(name, *parent) : Engine::GameObject::Create(name);
        return obj.AddComponent<Engine::RectTransform>();
    }
    // `n` text blocks named "<prefix>_<i>".
    static std::vector<Engine::Text*> MakeBlocks(const char* prefix, int n,
                                                 Engine::GameObject& parent) {
        // Numbering starts at 0, so n = 3 gives the suffixes _0, _1 and _2, in list order.
        std::vector<Engine::Text*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                &Engine::GameObject::Create(std::string(prefix) + "_" + std::to_string(i), parent)
                     .AddComponent<Engine::Text>());
        return out;
    }
    // Looks at the object's own switch only, so an active object under a hidden parent counts as
    // shown. A null pointer counts as hidden.
    static bool Shown(const Engine::GameObject* o) { return o && o->ActiveSelf(); }

    Engine::PersistentStore store;
    ::TestPlayerPrefs* prefs = nullptr;
    // Plain pointers to components of scene objects. The fixture does not delete them, and SetUp
    // assigns new ones.
    GameScene::GameSceneManager* manager = nullptr;
    GameScene::UiController* ui = nullptr;
    SoundManager* soundManager = nullptr;
    GameScene::SoundController* sound = nullptr;
    GameScene::VibController* vib = nullptr;
    // These three stay null until MakeFooter is called.
    GameScene::CatSelectController* cats = nullptr;
    GameScene::SettingsController* settings = nullptr;
    GameScene::TutorialController* tutorial = nullptr;
};

}  // namespace FooterScreenTest
