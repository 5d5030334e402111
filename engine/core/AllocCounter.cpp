#include "engine/core/AllocCounter.h"

#include <atomic>

namespace Engine {
namespace {
struct Counters {
    std::atomic<bool> installed{false};
    std::atomic<uint64_t> count{0};
    std::atomic<uint64_t> bytes{0};
};
// Process-wide, not per runtime: the global operator new that feeds it runs on every
// thread and before any runtime exists.
Counters counters;
}  // namespace

bool AllocCounter::Installed() {
    return counters.installed.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Allocations() {
    return counters.count.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Bytes() {
    return counters.bytes.load(std::memory_order_relaxed);
}
void AllocCounter::MarkInstalled() {
    counters.installed.store(true, std::memory_order_relaxed);
}
void AllocCounter::Record(uint64_t b) {
    counters.count.fetch_add(1, std::memory_order_relaxed);
    counters.bytes.fetch_add(b, std::memory_order_relaxed);
}

}  // namespace Engine
