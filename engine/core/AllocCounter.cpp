#include "engine/core/AllocCounter.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<bool> installed{false};
std::atomic<uint64_t> count{0};
std::atomic<uint64_t> bytes{0};
}  // namespace

bool AllocCounter::Installed() {
    return installed.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Allocations() {
    return count.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Bytes() {
    return bytes.load(std::memory_order_relaxed);
}
void AllocCounter::MarkInstalled() {
    installed.store(true, std::memory_order_relaxed);
}
void AllocCounter::Record(uint64_t b) {
    count.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(b, std::memory_order_relaxed);
}

}  // namespace Engine
