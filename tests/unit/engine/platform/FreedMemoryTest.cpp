// Freed heap pages go back to the system: when the free space has grown, at most once a
// look period, and really (the resident size drops) where glibc is the allocator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/FreedMemory.h"

namespace {

using Engine::FreedMemory;
constexpr size_t MiB = size_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

TEST(FreedMemory, TrimDueWhenTheResidentSizeGrewPastTheMark) {
    struct Case {
        const char* what;
        size_t mark, resident;
        bool due;
        size_t markAfter;
    };
    const Case cases[] = {
        {"grown by less than the threshold", 40 * MiB, 40 * MiB + FreedMemory::TRIM_AT - 1, false,
         40 * MiB},
        {"grown by the threshold", 40 * MiB, 40 * MiB + FreedMemory::TRIM_AT, true, 40 * MiB},
        {"unchanged", 30 * MiB, 30 * MiB, false, 30 * MiB},
        {"shrunk on its own: the mark follows it down", 40 * MiB, 20 * MiB, false, 20 * MiB},
        {"the first look", 0, 20 * MiB, true, 0},
    };
    for (const Case& c : cases) {
        size_t mark = c.mark;
        EXPECT_EQ(FreedMemory::TrimDue(c.resident, mark), c.due) << c.what;
        EXPECT_EQ(mark, c.markAfter) << c.what;
    }
}

// A hole of freed, touched heap memory below a block still in use, so that glibc cannot
// give it back by shrinking the heap from the top.
class FreedMemoryHeap : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SANITIZED) GTEST_SKIP() << "the sanitizers bring allocators of their own";
#if !defined(__GLIBC__)
        GTEST_SKIP() << "trimming needs glibc's allocator";
#endif
    }
    void TearDown() override {
        for (void* p : held) std::free(p);
    }
    void makeHole(size_t bytes) {
        constexpr size_t BLOCK = 8 * 1024;  // well below the size glibc maps apart
        std::vector<void*> blocks;
        for (size_t n = 0; n < bytes / BLOCK; ++n) {
            void* p = std::malloc(BLOCK);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x5a, BLOCK);
            blocks.push_back(p);
        }
        held.push_back(blocks.back());  // the last one came from the top of the heap
        blocks.pop_back();
        for (void* p : blocks) std::free(p);
    }
    std::vector<void*> held;
};

TEST_F(FreedMemoryHeap, TrimGivesTheFreedPagesBack) {
    makeHole(32 * MiB);
    const size_t before = FreedMemory::ResidentBytes();
    ASSERT_TRUE(FreedMemory::Trim());
    const size_t after = FreedMemory::ResidentBytes();
    EXPECT_LT(after + 16 * MiB, before) << "resident " << before << " -> " << after;
}

TEST_F(FreedMemoryHeap, TheWatchTrimsOnceALookPeriodWhenTheResidentSizeGrew) {
    FreedMemory watch;
    EXPECT_TRUE(watch.TrimIfGrown(10.0)) << "the first look sets the mark";
    // Freed pages used again and freed again: the free space is the same, the resident
    // size is not.
    makeHole(8 * MiB);
    EXPECT_FALSE(watch.TrimIfGrown(10.0 + FreedMemory::LOOK_PERIOD / 2)) << "looked too soon";
    const size_t grown = FreedMemory::ResidentBytes();
    EXPECT_TRUE(watch.TrimIfGrown(10.0 + FreedMemory::LOOK_PERIOD)) << "the resident size grew";
    EXPECT_LT(FreedMemory::ResidentBytes() + 4 * MiB, grown);
    EXPECT_FALSE(watch.TrimIfGrown(10.0 + 2 * FreedMemory::LOOK_PERIOD)) << "nothing new";
}

}  // namespace
