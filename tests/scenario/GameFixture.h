#pragma once
// Boots the whole game scene in-process, in a fresh data folder, on the 45 fps clock.
//
//   class MyTest : public GameTest::GameFixture {};
//   TEST_F(MyTest, Something) {
//       SetPref("userAgree", 1);   // before Boot: what the store holds at start
//       Boot();
//       ASSERT_TRUE(RunUntilState(GameScene::GameState::Wait));
//       ASSERT_TRUE(LandOnBlock(1, true));  // grow the road onto block 1's just point
//       ...
//   }
//
// The trace is captured: Events("landing") returns the landing events so far.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PersistentStore.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/MoPubInteractionServer.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/RoadController.h"
#include "game/scene/GameSceneBuilder.h"

namespace GameTest {

class GameFixture : public ::testing::Test {
  protected:
    static constexpr float STEP = 1.0f / 45.0f;

    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() /
            ("catroad-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);

        Engine::Host::ForceOnline(true);
        Engine::Random::InitState(seed);
        Engine::Resources::SetRoot(std::filesystem::path(CATROAD_SOURCE_DIR) / "resources");
        Engine::PersistentStore::Instance().Open(dataDir);

        Engine::Trace::SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        Engine::Input::Install();
        Engine::Physics::Install();
    }

    void TearDown() override {
        // The scene goes first, while its data folder is still there.
        Engine::SceneManager::UnloadAll();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A value the store holds when the scene starts; call before Boot.
    void SetPref(std::string_view key, int32_t value) {
        Engine::PersistentStore::Instance().SetInt(key, value);
        Engine::PersistentStore::Instance().Save();
    }
    int32_t Pref(std::string_view key, int32_t fallback = -1) const {
        return Engine::PersistentStore::Instance().GetInt(key, fallback);
    }

    // Replaces the layout of stage id `id` for this test (call before Boot); the other
    // resources stay those of the game.
    void SetStageFile(int id, const std::string& text) {
        SetResourceFile("StageDataCsv/stage_csv_" + std::to_string(id), text);
    }
    // Adds or replaces one resource file (path with its extension) for this test.
    void SetResourceFile(const std::string& path, const std::string& content) {
        namespace fs = std::filesystem;
        const fs::path file = overrideRoot() / path;
        fs::create_directories(file.parent_path());
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << content;
    }

    // Builds the game scene and runs its first frame (the scene start).
    void Boot() {
        RegisterGameScene();
        Engine::SceneManager::LoadScene(GameScene::GAME_SCENE_BUILD_INDEX);
        Step();
    }

    // With the terms agreed, play begins at once on any stage.
    void BootAgreed(int32_t stageNo = 1) {
        SetPref("userAgree", 1);
        SetPref("userNowStageNo", stageNo);
        Boot();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::GameLoop::Frame(STEP);
    }
    void Run(float seconds) { Step(static_cast<int>(std::lround(seconds / STEP))); }
    // Steps until `done` holds; false when `maxSeconds` pass first.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 10) {
        for (int i = 0, n = static_cast<int>(maxSeconds / STEP); i < n; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool RunUntilState(GameScene::GameState state, float maxSeconds = 10) {
        return RunUntil([&] { return Manager().NowGameState() == state; }, maxSeconds);
    }
    double Now() const { return Engine::Time::RealtimeSinceStartup(); }

    GameScene::GameSceneManager& Manager() const {
        Engine::GameObject* obj = Engine::GameObject::Find("GameSceneManager");
        return *obj->GetComponent<GameScene::GameSceneManager>();
    }
    GameScene::RoadController& Road() const { return *Manager().RoadController; }
    GameScene::BlockController& Block(int no) const {
        return *Manager().Blocks()[static_cast<size_t>(no)];
    }

    // The finger on the full-screen tap area, as the event system delivers it.
    void Press() {
        Engine::GameObject* area = Manager().rectTapArea;
        if (!area || !area->ActiveInHierarchy()) return;
        auto* pa = area->GetComponent<Engine::PointerArea>();
        if (pa && pa->IsActiveAndEnabled() && pa->onPointerDown) pa->onPointerDown();
    }
    void Release() {
        Engine::GameObject* area = Manager().rectTapArea;
        auto* pa = area ? area->GetComponent<Engine::PointerArea>() : nullptr;
        if (pa && pa->onPointerUp) pa->onPointerUp();
    }
    // Clicks a button by its object name; false when it is not shown or cannot be clicked.
    bool Tap(std::string_view name) {
        Engine::GameObject* obj = Engine::GameObject::Find(name);
        auto* bt = obj ? obj->GetComponent<Engine::Button>() : nullptr;
        return bt && bt->Click();
    }

    // Holds the finger until the road's far end has come to `dist` from its base
    // (horizontally), then releases. False when the road never gets there.
    bool LayRoad(float dist) {
        Press();
        if (Manager().NowGameState() != GameScene::GameState::RoadMaking) return false;
        auto along = [&] {
            Engine::Vector3 e = Road().ResNowRoadEndPos();
            Engine::Vector3 b = Road().NowControlRoadObj()->GetTransform().Position();
            e.y = b.y;
            return Engine::Vector3::Distance(e, b);
        };
        // Release on the frame the end is closest to the target.
        const bool reached = RunUntil(
            [&] {
                const float growth = Road().stretchPower * STEP * 0.1f;
                return along() + growth * 0.5f >= dist;
            },
            10);
        Release();
        return reached;
    }
    // Lays the road from the cat's block to a point `offset` from block `no`'s centre
    // (measured along the road), on the same straight run.
    bool LayRoadTo(int no, float offset = 0) {
        Engine::Vector3 base = Road().NowControlRoadObj()->GetTransform().Position();
        Engine::Vector3 c = Block(no).GetTransform().Position();
        c.y = base.y;
        return LayRoad(Engine::Vector3::Distance(base, c) + offset);
    }
    // Lays a road onto block `no` and waits until the cat stands there and play waits again
    // (or the stage is cleared). `perfect` aims at the centre, else 0.3 past it (off every just
    // point, on every block).
    bool LandOnBlock(int no, bool perfect) {
        if (!LayRoadTo(no, perfect ? 0.0f : 0.3f)) return false;
        return RunUntil(
            [&] {
                auto s = Manager().NowGameState();
                return (s == GameScene::GameState::Wait || Manager().IsStageClear()) &&
                       Manager().HereBlockNo() == no;
            },
            10);
    }
    // A road far too short: the cat walks to its end and falls.
    bool LayShortRoad() {
        Press();
        if (Manager().NowGameState() != GameScene::GameState::RoadMaking) return false;
        Step();
        Release();
        return true;
    }

    std::vector<nlohmann::json> Events(std::string_view ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
    // Names of the report events so far, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& e : Events("report")) out.push_back(e["name"].get<std::string>());
        return out;
    }
    void ClearTrace() { trace.clear(); }

    uint64_t seed = 7;
    std::filesystem::path dataDir;
    std::vector<nlohmann::json> trace;
    // The engine's, the game's and the stand-ins' objects, fresh. Last: it tears down first,
    // while the trace it writes to is still there.
    Engine::ScopedRuntime runtime;

  private:
    // A resource folder of this test's own: real folders mirroring the game's, with links to
    // its files, so a test can replace one file without touching the originals.
    std::filesystem::path overrideRoot() {
        namespace fs = std::filesystem;
        const fs::path original = fs::path(CATROAD_SOURCE_DIR) / "resources";
        const fs::path root = dataDir / "resources";
        if (fs::exists(root)) return root;
        fs::create_directories(root);
        for (auto it = fs::recursive_directory_iterator(original);
             it != fs::recursive_directory_iterator(); ++it) {
            const fs::path to = root / fs::relative(it->path(), original);
            if (it->is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(it->path(), to);
        }
        Engine::Resources::SetRoot(root);
        return root;
    }

    static int& counter() {
        static int c = 0;
        return c;
    }
};

}  // namespace GameTest
