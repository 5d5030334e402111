/*
 * Lets a test write a stage as text and look at the blocks that come out of it. Build parses the
 * rows and passes them to the put controller, Frames moves the result on in time, and Block reads
 * a placed block back by index, so Build has to come first. SetUp puts both controllers on one
 * object and hands the put controller its parent transform, colours and prefabs before any build.
 * ResourceRoot and ExpectNear work without the fixture.
 */
#pragma once
// A scene with a stage builder, its pools and colour controller, stepped frame by frame
// through the real game loop (tweens, routines) and the scene's own updates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/JustpointController.h"
#include "game/play_field/StageCheck.h"
#include "game/scene/BlockTemplates.h"
#include "game/scene/CoinTemplate.h"

namespace StageTest {

constexpr float FRAME = 1.0f / 45.0f;

// Points the resources at `root` for one scope.
struct ResourceRoot {
    // The old root is read in the initialiser list, before the body replaces it. Guards can
    // therefore nest: the inner one restores the outer one's root.
    explicit ResourceRoot(const std::filesystem::path& root) : old(Engine::Resources::Root()) {
        Engine::Resources::SetRoot(root);
    }
    ~ResourceRoot() { Engine::Resources::SetRoot(old); }
    std::filesystem::path old;
};

// A parse failure marks the test as failed but does not stop it. The rows parsed so far are still
// returned, so later failures may just follow from this one.
inline std::vector<GameScene::BlockPutData> Rows(const char* text) {
    std::vector<GameScene::BlockPutData> rows;
    EXPECT_TRUE(GameScene::StageCheck::ParseRows(text, rows)) << text;
    return rows;
}

class BlockStage : public ::testing::Test {
  protected:
    void SetUp() override {
        // Seeded before anything is created, so that draws from the engine's generator repeat from
        // run to run.
        Engine::Random::InitState(11);
        trs = &scene.CreateObject("BlockPutTrs").GetTransform();
        Engine::GameObject& ctr = scene.CreateObject("StageControllers");
        put = &ctr.AddComponent<GameScene::BlockPutController>();
        colors = &ctr.AddComponent<GameScene::BlockColorController>();
        put->blockPutTrs = trs;
        put->blockColorController = colors;
        for (int k = 0; k < GameScene::SIZE_TYPE_NUM; ++k)
            put->blockPrefab[static_cast<size_t>(k)] =
                GameScene::SceneContent::MakeBlockPrefab(static_cast<GameScene::SizeType>(k));
        put->justpointPrefab = GameScene::SceneContent::MakeJustpointPrefab();
        put->coinPrefab = GameScene::SceneContent::MakeCoinPrefab();
        colors->BlockColorSetting();
    }
    void Build(const char* text) { put->BuildStage(1, Rows(text)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::GameLoop::Frame(FRAME);
            scene.RunUpdate();
            scene.RunLateUpdate();
        }
    }
    // Rounds to the nearest frame, since the cast cuts off the fraction: 0.25 s is 11.25 frames,
    // plus 0.5 is 11.75, so 11 frames run.
    void Seconds(float s) { Frames(static_cast<int>(s / FRAME + 0.5f)); }
    GameScene::BlockController& Block(size_t i) { return *put->PutBlocks.at(i); }

    // First: the scene below is torn down while it is still installed.
    Engine::ScopedRuntime runtime;
    Engine::Scene scene{"stage", 1};
    Engine::Transform* trs = nullptr;
    GameScene::BlockPutController* put = nullptr;
    GameScene::BlockColorController* colors = nullptr;
};

inline void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace StageTest
