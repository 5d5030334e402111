// Escape in the running game closes the open dialog, as a phone's back key would.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "scenario/GameFixture.h"

namespace {

using GameScene::GameState;

class BackKeyInGame : public GameTest::GameFixture {
  protected:
    void Escape() {
        Engine::Input::QueueKey(Engine::Key::Escape, true);
        Step();
        Engine::Input::QueueKey(Engine::Key::Escape, false);
        Step();
    }
};

TEST_F(BackKeyInGame, EscapeClosesTheCatCollectionAndDoesNothingOnTheField) {
    BootAgreed(2);  // stage 1 would open the how-to-play panel
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Escape();  // nothing open: play stays where it is
    Run(0.5f);
    EXPECT_EQ(Manager().NowGameState(), GameState::Wait);
    Run(1.5f);  // the footer slides in
    ASSERT_TRUE(Tap("BtDialogOpen"));
    ASSERT_TRUE(RunUntilState(GameState::CatSelectDialog));
    Run(1.0f);
    Escape();
    EXPECT_TRUE(RunUntilState(GameState::Wait, 3));
}

}  // namespace
