// Work handed to the main thread: whether any of it is due decides whether the window
// may start the next frame at once while the game starts up.
#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/GameLoop.h"
#include "engine/core/Runtime.h"

namespace {

using Engine::GameLoop;
using Engine::MainThread;

class MainThreadTest : public ::testing::Test {
  protected:
    Engine::ScopedRuntime runtime;  // an empty queue and a clock at 0
};

TEST_F(MainThreadTest, APostFromAnotherThreadIsDueUntilAFrameRunsIt) {
    EXPECT_FALSE(MainThread::AnyDue());
    int ran = 0;
    std::thread([&ran] { MainThread::Post([&ran] { ++ran; }); }).join();
    EXPECT_TRUE(MainThread::AnyDue());
    GameLoop::Frame(1.0f / 45);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(MainThread::AnyDue());
}

TEST_F(MainThreadTest, ADelayedTaskIsDueOnlyOnceItsTimeHasCome) {
    int ran = 0;
    MainThread::PostDelayed(0.5, [&ran] { ++ran; });
    EXPECT_FALSE(MainThread::AnyDue());
    EXPECT_EQ(MainThread::PendingCount(), 1u);
    GameLoop::Frame(0.3f);
    EXPECT_FALSE(MainThread::AnyDue());
    EXPECT_EQ(ran, 0);
    GameLoop::Frame(0.3f);  // runs it: due at the frame's start
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(MainThread::AnyDue());
}

TEST_F(MainThreadTest, ATaskPostedWhileTasksRunIsDueForTheNextFrame) {
    int ran = 0;
    MainThread::Post([&ran] { MainThread::Post([&ran] { ++ran; }); });
    GameLoop::Frame(1.0f / 45);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(MainThread::AnyDue());
    GameLoop::Frame(1.0f / 45);
    EXPECT_EQ(ran, 1);
}

}  // namespace
