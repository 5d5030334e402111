// The analytics service's thread: held work waits for RunHeld, which also runs the work
// that work gives in turn; unheld work runs at once.
#include <gtest/gtest.h>

#include <atomic>

#include "sdk/analytics/ServiceThread.h"

namespace {

TEST(ThreadedServiceThread, HeldWorkRunsOnlyWhenLetGoAndToTheEnd) {
    Analytics::ServiceThread thread;
    std::atomic<int> done{0};
    thread.SetHeld(true);
    thread.Post([&] {
        ++done;
        thread.Post([&] { ++done; });  // as a dependency check starts the fetch
    });
    // Nothing runs while held, however long the main thread takes.
    EXPECT_FALSE(thread.WaitIdle(0.05));
    EXPECT_EQ(done.load(), 0);
    ASSERT_TRUE(thread.RunHeld(10));
    EXPECT_EQ(done.load(), 2);
    // Held again afterwards.
    thread.Post([&] { ++done; });
    EXPECT_FALSE(thread.WaitIdle(0.05));
    EXPECT_EQ(done.load(), 2);
    thread.SetHeld(false);
    ASSERT_TRUE(thread.WaitIdle(10));
    EXPECT_EQ(done.load(), 3);
    // With nothing queued, letting go returns at once.
    EXPECT_TRUE(thread.RunHeld(0));
}

}  // namespace
