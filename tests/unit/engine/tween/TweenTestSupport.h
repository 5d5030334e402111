#pragma once
// Shared set-up for the tween tests: a fresh runtime (a clean pool and clock), and frame stepping
// through the real game loop at the game's fixed 1/45 s.
#include <gtest/gtest.h>

#include "engine/core/GameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"

namespace TweenTest {

constexpr float FRAME = 1.0f / 45.0f;

class TweenFixture : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Random::InitState(7); }
    // Runs whole frames; returns the frame number reached.
    int64_t Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::GameLoop::Frame(FRAME);
        return Engine::Time::FrameCount();
    }
    static int64_t Now() { return Engine::Time::FrameCount(); }

    Engine::ScopedRuntime runtime;
};

}  // namespace TweenTest
