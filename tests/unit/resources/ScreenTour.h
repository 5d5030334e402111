#pragma once
// Plays the game in-process through every screen a player meets, on the build's own
// resources (generated textures and sounds included): the two legal pages, play with the
// tutorial, the settings with each document tab, the cat collection, a cleared stage's
// result dialog and a lost stage's continue dialog. `stop` is called at each screen.
#include <functional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/SettingsController.h"
#include "scenario/GameFixture.h"

namespace GameTest {

class ScreenTour : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::Resources::SetRoot(std::filesystem::path(CATROAD_BINARY_DIR) / "resources");
    }

    // False (with a test failure) when a screen could not be reached.
    bool Tour(const std::string& language, const std::function<void(const std::string&)>& stop) {
        Engine::Host::SetLanguage(language);
        Boot();
        Run(1.5f);
        stop("legal terms");
        if (!tapped("BtAgree")) return false;
        Run(1.5f);
        stop("legal privacy policy");
        if (!tapped("BtAgree")) return false;
        if (!RunUntilState(GameScene::GameState::Wait)) return fail("play never began");
        Run(0.5f);
        stop("play, stage 1, tutorial");

        auto& settings = *Manager().SettingsController;
        settings.TapBtSetting();
        Run(0.5f);
        stop("settings");
        settings.TapBtInfor();
        Run(0.3f);
        using Tab = void (GameScene::SettingsController::*)();
        const std::pair<const char*, Tab> tabs[] = {
            {"terms", &GameScene::SettingsController::BtTopTerms},
            {"privacy policy", &GameScene::SettingsController::BtTopPrivacy},
            {"basic policy", &GameScene::SettingsController::BtTopOperation},
            {"licence", &GameScene::SettingsController::BtTopLicense}};
        for (const auto& [name, tab] : tabs) {
            (settings.*tab)();
            Run(0.2f);
            stop(std::string("settings, ") + name);
        }
        settings.TapBtInfor();
        Run(0.2f);
        settings.TapBtSetting();
        Run(0.6f);

        auto& cats = *Manager().CatSelectController;
        cats.TapBtCatDialogOpen();
        Run(0.6f);
        stop("cat collection");
        cats.TapBtPlay();
        Run(0.6f);

        const int blocks = static_cast<int>(Manager().Blocks().size());
        for (int no = 1; no < blocks; ++no)
            if (!LandOnBlock(no, true)) return fail("stage 1 could not be played through");
        Run(5.0f);
        stop("result dialog");
        if (!RunUntil([&] { return tapped("BtPlay"); }, 8)) return fail("no play button");
        if (!RunUntilState(GameScene::GameState::Wait)) return fail("stage 2 never began");
        if (!LayShortRoad()) return fail("no road on stage 2");
        Run(3.0f);
        stop("continue dialog");
        return true;
    }

  private:
    // The first shown button of that name (two dialogs have a "BtPlay").
    bool tapped(const char* name) {
        bool done = false;
        Engine::SceneManager::ActiveScene()->Walk([&](Engine::GameObject& o) {
            if (done || o.Name() != name || !o.ActiveInHierarchy()) return;
            if (auto* bt = o.GetComponent<Engine::Button>()) done = bt->Click();
        });
        return done;
    }
    bool fail(const char* what) {
        ADD_FAILURE() << what;
        return false;
    }
};

}  // namespace GameTest
