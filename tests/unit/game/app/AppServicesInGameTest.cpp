// Sound, vibration and the debug aids in the running game scene, from the stored settings
// to what reaches the sound layer and the vibrator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/app/DebugMenu/DebugOptionImplDevelopment.h"
#include "game/app/SoundController.h"
#include "game/app/SoundManager.h"
#include "game/app/VibController.h"
#include "game/screens/UiController.h"
#include "scenario/GameFixture.h"

using GameScene::GameState;
using GameScene::DebugMenu::DebugOptionImplDevelopment;

namespace {

constexpr const char* TWO_BLOCKS = "0,L,1,No,No\n1,L,1,No,No\n";

class AppServicesInGame : public GameTest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::Host::SetVibrateHook([this](long ms) { vibrations.push_back(ms); });
    }
    std::vector<std::string> SoundNames() const {
        std::vector<std::string> out;
        for (const auto& e : Events("sound"))
            out.push_back(e["type"].get<std::string>() + ":" + e["name"].get<std::string>());
        return out;
    }
    // A fresh data folder, scene and trace for the next case of a table.
    void Restart() {
        TearDown();
        runtime.Renew();
        SetUp();
        ClearTrace();
        vibrations.clear();
    }
    bool Heard(const std::string& typeAndName) const {
        for (const auto& s : SoundNames())
            if (s == typeAndName) return true;
        return false;
    }
    // Boots a two-block stage and clears it with one perfect landing.
    void ClearTwoBlockStage() {
        SetStageFile(1, TWO_BLOCKS);
        BootAgreed(1);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
        ASSERT_TRUE(LandOnBlock(1, true));
        ASSERT_TRUE(RunUntil([&] { return Manager().IsStageClear(); }));
    }

    std::vector<long> vibrations;
};

TEST_F(AppServicesInGame, TheSceneHasOneSoundLayerWiredToTheManager) {
    BootAgreed(1);
    ASSERT_NE(Manager().SoundController, nullptr);
    ASSERT_NE(Manager().VibController, nullptr);
    EXPECT_EQ(Manager().SoundController->manager, &Manager());
    EXPECT_EQ(Manager().VibController->manager, &Manager());
    ASSERT_NE(SoundManager::Instance(), nullptr);
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
    Engine::GameObject* fps = Engine::GameObject::Find("TextDebugFps");
    ASSERT_NE(fps, nullptr);
    Run(1.0f);
    EXPECT_EQ(fps->GetComponent<Engine::Text>()->GetText(), "FPS:45.0");
#else
    EXPECT_EQ(Engine::GameObject::Find("TextDebugFps"), nullptr) << "a debug aid in a release";
#endif
}

TEST_F(AppServicesInGame, StoredSoundSettingDecidesWhetherAnythingIsHeard) {
    struct Case {
        int stored;
        bool heard;
    };
    // A stored value other than 1 or 0 leaves the switch as it starts: off.
    const Case cases[] = {{1, true}, {0, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        SetPref("userSoundSettingState", c.stored);
        SetStageFile(1, TWO_BLOCKS);
        BootAgreed(1);
        ASSERT_TRUE(RunUntilState(GameState::Wait));
        EXPECT_EQ(Manager().SoundController->isSoundPlay, c.heard);
        ASSERT_TRUE(LandOnBlock(1, true));
        if (!c.heard) {
            EXPECT_TRUE(SoundNames().empty());
            EXPECT_EQ(SoundManager::Instance()->BGMCount(), 0);
            continue;
        }
        EXPECT_EQ(SoundNames().front(), "BGM_in:MyCat_ambient");
        EXPECT_TRUE(Heard("BGM_in:MyCat_build"));
        EXPECT_TRUE(Heard("BGM_out:MyCat_build"));
        EXPECT_TRUE(Heard("SE:MyCat_clear"));
        // The road-building loop starts and stops within a frame of the finger.
        EXPECT_EQ(SoundManager::Instance()->FindMusic("MyCat_build"), nullptr);
    }
}

TEST_F(AppServicesInGame, VibrationFollowsTheStoredSetting) {
    struct Case {
        int stored;
        std::vector<long> felt;
    };
    // A stored 2 (written by no version of the game) leaves vibration on.
    const Case cases[] = {{1, {50, 300}}, {0, {}}, {2, {50, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        SetPref("userVibSettingState", c.stored);
        ClearTwoBlockStage();
        EXPECT_EQ(vibrations, c.felt);
        // The clear is heard whether or not it is felt.
        EXPECT_TRUE(Heard("SE:MyCat_clear"));
    }
}

TEST_F(AppServicesInGame, DevelopmentOptionsReadAndChangeTheRunningGame) {
    SetPref("userHaveCoinNum", 120);
    BootAgreed(3);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    DebugOptionImplDevelopment debug;
    EXPECT_EQ(debug.StageProgression(), 3);
    EXPECT_EQ(debug.OwnedStar(), 120);

    debug.SetOwnedStar(500);
    EXPECT_EQ(Manager().HaveCoinNum(), 500);
    EXPECT_EQ(debug.OwnedStar(), 500);
    EXPECT_EQ(Pref("userHaveCoinNum"), 500);
    EXPECT_EQ(Manager().UiController->textCoinCnt->GetText(), "500");

    // Moving to a stage is not offered by the game: nothing changes.
    debug.SetStageProgression(40);
    Step();
    EXPECT_EQ(debug.StageProgression(), 3);

    // With the game scene gone the answers fall back instead of reaching a freed manager.
    Engine::SceneManager::UnloadAll();
    EXPECT_EQ(debug.StageProgression(), 1);
    EXPECT_EQ(debug.OwnedStar(), 0);
    debug.SetOwnedStar(7);

    // A restart of the app still has 500.
    Engine::PersistentStore::Instance().Close();
    Engine::PersistentStore::Instance().Open(dataDir);
    Boot();
    EXPECT_EQ(Manager().HaveCoinNum(), 500);
    EXPECT_EQ(debug.OwnedStar(), 500);
}

}  // namespace
