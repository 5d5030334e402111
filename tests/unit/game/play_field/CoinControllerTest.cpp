/*
 * Checks that a coin counts once however many contacts arrive, and that the same object can be
 * collected again after it was switched off and on. A recording subclass stands in for the purse
 * and the sound. The fixture places the coin's trigger and a cat with two bodies far apart, and
 * WalkThrough brings them together for one step. The tests follow the coin from the pickup through
 * the frame that switches it off to its next activation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "game/play_field/CoinController.h"
#include "tests/support/ScreenTestSupport.h"

using GameScene::CoinController;

namespace {

// A coin whose purse is a list of the positions it reported.
class RecordingCoin : public CoinController {
  public:
    std::vector<Engine::Vector3> got;
    int sounds = 0;

  protected:
    // The list and the counter are separate, so a pickup that paid twice but sounded once, or the
    // other way round, would still be caught.
    void coinCntupWork(Engine::Vector3 pos) override { got.push_back(pos); }
    void playGetSound() override { ++sounds; }
};

class Coin : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Engine::GameObject& obj = Engine::GameObject::Create("Coin");
        obj.GetTransform().SetPosition({1, 1.2f, 4});
        auto& trigger = obj.AddComponent<Engine::Collider>();
        trigger.shape = Engine::Collider::Shape::Sphere;
        trigger.radius = 0.4f;
        trigger.isTrigger = true;
        coin = &obj.AddComponent<RecordingCoin>();

        // The cat's two bodies, far away until it walks through.
        cat = &Engine::GameObject::Create("Cat");
        // 24 units away along z, against a trigger radius of 0.4 and boxes of 0.5, so nothing
        // touches during set-up.
        cat->GetTransform().SetPosition({1, 1.2f, -20});
        for (const char* name : {"Body", "Head"}) {
            // Both bodies are children of the cat, so one move of the parent takes them into the
            // trigger in the same step.
            Engine::GameObject& part = Engine::GameObject::Create(name, *cat);
            part.AddComponent<Engine::Collider>().size = {0.5f, 0.5f, 0.5f};
            part.AddComponent<Engine::Rigidbody>();
        }
        Step();
    }
    // One frame with its contacts (stepped here too, should another suite have
    // removed the loop's contact system; a pair already touching is not sent twice).
    static void Step() {
        Frames(1);
        Engine::Physics::Step();
    }
    // The cat stays on the coin afterwards. A test that wants a second entry has to move it away
    // and step once first, because a pair still touching sends no new contact.
    void WalkThrough() {
        cat->GetTransform().SetPosition({1, 1.2f, 4});
        Step();
    }

    RecordingCoin* coin = nullptr;
    Engine::GameObject* cat = nullptr;
};

TEST_F(Coin, TwoBodiesEnteringTogetherAddOneCoin) {
    WalkThrough();
    ASSERT_EQ(coin->got.size(), 1u);
    EXPECT_EQ(coin->got[0], (Engine::Vector3{1, 1.2f, 4}));
    EXPECT_EQ(coin->sounds, 1);
    EXPECT_TRUE(coin->IsCoinGet());
    // In the frame of the pickup the coin is already marked as taken but still active; switching
    // it off is left to the next frame.
    EXPECT_TRUE(coin->GetGameObject().ActiveSelf());

    // Removed on the next frame and ready for the next build.
    Step();
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin->IsCoinGet());
    EXPECT_EQ(coin->got.size(), 1u);
}

TEST_F(Coin, ContactsCalledTwiceInOneFrameCountOnce) {
    Engine::Collider& body =
        *cat->GetTransform().GetChild(0).GetGameObject().GetComponent<Engine::Collider>();
    // Calls the handler directly, so the coin's own guard is tested without the physics step
    // filtering repeated contacts.
    coin->OnTriggerEnter(body);
    coin->OnTriggerEnter(body);
    EXPECT_EQ(coin->got.size(), 1u);
    EXPECT_EQ(coin->sounds, 1);
}

TEST_F(Coin, DisplayCoinIgnoresEveryContact) {
    // Set after the fixture's first frame, so the flag has to be respected when the contact comes
    // and not only at start-up.
    coin->isUI = true;
    WalkThrough();
    Step();
    EXPECT_TRUE(coin->got.empty());
    EXPECT_EQ(coin->sounds, 0);
    EXPECT_TRUE(coin->GetGameObject().ActiveSelf());
}

TEST_F(Coin, PooledCoinPicksUpAgainAfterTheNextBuild) {
    WalkThrough();
    Step();
    ASSERT_FALSE(coin->GetGameObject().ActiveSelf());
    cat->GetTransform().SetPosition({1, 1.2f, -20});
    Step();
    coin->GetGameObject().SetActive(true);  // the next build places it again
    WalkThrough();
    // The list is not cleared between builds: one entry from the first walk and one from the
    // second.
    EXPECT_EQ(coin->got.size(), 2u);
}

TEST_F(Coin, CoinSwitchedOffBeforeItsRemovalIsStillReady) {
    WalkThrough();
    // A build switches every coin off in the same frame.
    coin->GetGameObject().SetActive(false);
    // Switching the object off clears the mark at once, with no frame in between. If that were
    // left to the delayed removal, the coin could come back still marked as taken and ignore the
    // second walk.
    EXPECT_FALSE(coin->IsCoinGet());
    cat->GetTransform().SetPosition({1, 1.2f, -20});
    Step();
    coin->GetGameObject().SetActive(true);
    WalkThrough();
    EXPECT_EQ(coin->got.size(), 2u);
}

TEST_F(Coin, AnimationStatesByName) {
    auto& ani = coin->GetGameObject().AddComponent<Engine::Animator>();
    ani.AddState(CoinController::ANIM_IDLE, 2.0f, true);
    ani.AddState(CoinController::ANIM_GET, 0.5f, true);
    coin->ani = &ani;
    coin->AnimationChange(CoinController::AnimationId::Get);
    EXPECT_EQ(ani.CurrentState(), "StarRotationAnim");
    coin->AnimationChange(CoinController::AnimationId::Idle);
    EXPECT_EQ(ani.CurrentState(), "StarWaitingAnim");
    // 7 is neither Idle nor Get. The call has to get through such an id, with Idle still current
    // afterwards.
    coin->AnimationChange(static_cast<CoinController::AnimationId>(7));
    EXPECT_EQ(ani.CurrentState(), "StarWaitingAnim");
}

}  // namespace
