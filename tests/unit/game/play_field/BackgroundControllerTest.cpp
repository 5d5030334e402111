/*
 * Builds a backdrop root with a middle and a top layer, then checks how the controller moves their
 * local heights as the stage advances. Each test starts from a finished Init and BackgroundReset,
 * starts a rise with BgProgressAnime and lets scene time run before it reads the layers. Heights
 * are compared with a small tolerance once a rise is over, and only by bounds while it runs.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/play_field/BackgroundController.h"
#include "tests/support/ScreenTestSupport.h"

using GameScene::BackgroundController;

namespace {

class Backdrop : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        root = &Engine::GameObject::Create("BackGround_base");
        middle = &Engine::GameObject::Create("BgParts_Middle", *root);
        top = &Engine::GameObject::Create("BgParts_Top", *root);
        // The 9 is not a start height, so the reset has to overwrite it, while the odd x and z
        // values show that it leaves those alone.
        middle->GetTransform().SetLocalPosition({1.5f, 9, -2});
        top->GetTransform().SetLocalPosition({-0.5f, 9, 4});
        bg = &Engine::GameObject::Create("bg").AddComponent<BackgroundController>();
        // Init comes first because the reset works on the layers found under this root.
        bg->Init(root);
        bg->BackgroundReset();
    }
    float MiddleY() const { return middle->GetTransform().LocalPosition().y; }
    float TopY() const { return top->GetTransform().LocalPosition().y; }

    Engine::GameObject* root = nullptr;
    Engine::GameObject* middle = nullptr;
    Engine::GameObject* top = nullptr;
    BackgroundController* bg = nullptr;
};

TEST_F(Backdrop, ResetPutsBothLayersAtTheirStartKeepingXAndZ) {
    EXPECT_FLOAT_EQ(MiddleY(), -3.6f);
    EXPECT_FLOAT_EQ(TopY(), -1.4f);
    EXPECT_FLOAT_EQ(middle->GetTransform().LocalPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(middle->GetTransform().LocalPosition().z, -2.0f);
    EXPECT_FLOAT_EQ(top->GetTransform().LocalPosition().x, -0.5f);
    EXPECT_FLOAT_EQ(top->GetTransform().LocalPosition().z, 4.0f);
}

TEST_F(Backdrop, HeightsFollowTheProgressOfAnElevenBlockStage) {
    // Eleven blocks: the manager passes the last index, 10.
    struct Case {
        int nowBlock;
        float middle, top;
    };
    // Both layers rise in proportion to nowBlock / 10: the middle from -3.6 by 1.0, the top from
    // -1.4 by 1.4. Block 5 gives -3.6 + 0.5 = -3.1 and -1.4 + 0.7 = -0.7.
    const Case cases[] = {{1, -3.5f, -1.26f}, {5, -3.1f, -0.7f}, {10, -2.6f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nowBlock);
        bg->BackgroundReset();
        bg->BgProgressAnime(c.nowBlock, 10);
        // Two frames beyond the move time, so that frame rounding can't leave the rise unfinished.
        Seconds(BackgroundController::MOVE_TIME + 2 * ScreenTest::FRAME);
        EXPECT_NEAR(MiddleY(), c.middle, 1e-4f);
        EXPECT_NEAR(TopY(), c.top, 1e-4f);
    }
}

TEST_F(Backdrop, TheRiseTakesFourTenthsOfASecond) {
    bg->BgProgressAnime(5, 10);
    // Halfway in time only bounds are checked, so the shape of the easing stays free.
    Seconds(0.2f);
    EXPECT_GT(MiddleY(), -3.6f);
    EXPECT_LT(MiddleY(), -3.1f);
    Seconds(0.25f);
    EXPECT_NEAR(MiddleY(), -3.1f, 1e-4f);
}

TEST_F(Backdrop, ANewStepReplacesTheRunningOne) {
    bg->BgProgressAnime(5, 10);
    Frames(3);
    // Three frames in, the first rise is still running; had it gone on, it would pull the layers
    // towards -3.1 and -0.7.
    bg->BgProgressAnime(10, 10);
    Seconds(1.0f);
    EXPECT_NEAR(MiddleY(), -2.6f, 1e-4f);
    EXPECT_NEAR(TopY(), 0.0f, 1e-4f);
}

TEST_F(Backdrop, BottomStaysAtZero) {
    EXPECT_FLOAT_EQ(bg->resProgress(50, BackgroundController::PartsType::Bottom), 0.0f);
}

TEST_F(Backdrop, AMissingLayerIsSkipped) {
    Engine::GameObject& bare = Engine::GameObject::Create("bare");
    Engine::GameObject& onlyMiddle = Engine::GameObject::Create("BgParts_Middle", bare);
    BackgroundController& other =
        Engine::GameObject::Create("bg2").AddComponent<BackgroundController>();
    other.Init(&bare);
    EXPECT_EQ(other.TopParts(), nullptr);
    other.BackgroundReset();
    other.BgProgressAnime(5, 10);
    Seconds(0.5f);
    EXPECT_NEAR(onlyMiddle.GetTransform().LocalPosition().y, -3.1f, 1e-4f);
}

}  // namespace
