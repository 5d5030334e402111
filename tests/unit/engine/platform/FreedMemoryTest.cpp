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

TEST(FreedMemory, TrimDueWhenAFigureGrewPastTheMark) {
    using Reading = FreedMemory::Reading;
    constexpr size_t AT = FreedMemory::TRIM_AT;
    struct Case {
        const char* what;
        Reading mark, now;
        bool due;
        Reading markAfter;
    };
    const Case cases[] = {
        {"both grown by less than the threshold",
         {40 * MiB, 8 * MiB},
         {40 * MiB + AT - 1, 8 * MiB + AT - 1},
         false,
         {40 * MiB, 8 * MiB}},
        {"the resident size grown by the threshold",
         {40 * MiB, 8 * MiB},
         {40 * MiB + AT, 8 * MiB},
         true,
         {40 * MiB, 8 * MiB}},
        {"the free space grown by the threshold (a big release)",
         {40 * MiB, 8 * MiB},
         {40 * MiB, 8 * MiB + AT},
         true,
         {40 * MiB, 8 * MiB}},
        {"unchanged", {30 * MiB, 2 * MiB}, {30 * MiB, 2 * MiB}, false, {30 * MiB, 2 * MiB}},
        {"both shrunk on their own: the mark follows them down",
         {40 * MiB, 8 * MiB},
         {20 * MiB, 1 * MiB},
         false,
         {20 * MiB, 1 * MiB}},
        {"free space reused, then the resident size grown",
         {40 * MiB, 8 * MiB},
         {40 * MiB + AT, 4 * MiB},
         true,
         {40 * MiB, 4 * MiB}},
        {"the first look", {}, {20 * MiB, 0}, true, {}},
    };
    for (const Case& c : cases) {
        Reading mark = c.mark;
        EXPECT_EQ(FreedMemory::TrimDue(c.now, mark), c.due) << c.what;
        EXPECT_EQ(mark.resident, c.markAfter.resident) << c.what;
        EXPECT_EQ(mark.free, c.markAfter.free) << c.what;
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
        freeBlocks();
        for (void* p : held) std::free(p);
    }
    // Touched blocks, and one more from the top of the heap that stays.
    void allocate(size_t bytes) {
        constexpr size_t BLOCK = 8 * 1024;  // well below the size glibc maps apart
        for (size_t n = 0; n <= bytes / BLOCK; ++n) {
            void* p = std::malloc(BLOCK);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x5a, BLOCK);
            blocks.push_back(p);
        }
        held.push_back(blocks.back());
        blocks.pop_back();
    }
    void freeBlocks() {
        for (void* p : blocks) std::free(p);
        blocks.clear();
    }
    void makeHole(size_t bytes) {
        allocate(bytes);
        freeBlocks();
    }
    std::vector<void*> blocks, held;
};

TEST_F(FreedMemoryHeap, TrimGivesTheFreedPagesBack) {
    makeHole(32 * MiB);
    const size_t before = FreedMemory::Read().resident;
    ASSERT_TRUE(FreedMemory::Trim());
    const size_t after = FreedMemory::Read().resident;
    EXPECT_LT(after + 16 * MiB, before) << "resident " << before << " -> " << after;
}

TEST_F(FreedMemoryHeap, TheWatchTrimsOnceALookPeriodWhenAFigureGrew) {
    constexpr double T = FreedMemory::LOOK_PERIOD;
    FreedMemory watch;
    EXPECT_TRUE(watch.TrimIfGrown(10.0)) << "the first look sets the mark";
    // Freed pages used again and freed again: the free space is the same, the resident
    // size is not.
    makeHole(8 * MiB);
    EXPECT_FALSE(watch.TrimIfGrown(10.0 + T / 2)) << "looked too soon";
    const size_t grown = FreedMemory::Read().resident;
    EXPECT_TRUE(watch.TrimIfGrown(10.0 + T)) << "the resident size grew";
    EXPECT_LT(FreedMemory::Read().resident + 4 * MiB, grown);
    EXPECT_FALSE(watch.TrimIfGrown(10.0 + 2 * T)) << "nothing new";

    // Memory in use when the mark was set, then released: the resident size is the same,
    // the free space is not.
    allocate(8 * MiB);
    EXPECT_TRUE(watch.TrimIfGrown(10.0 + 3 * T)) << "the resident size grew";
    freeBlocks();
    const size_t released = FreedMemory::Read().resident;
    EXPECT_TRUE(watch.TrimIfGrown(10.0 + 4 * T)) << "the free space grew";
    EXPECT_LT(FreedMemory::Read().resident + 4 * MiB, released);
}

}  // namespace
