#pragma once
// Counts heap allocations, for benchmarks and the no-allocation-per-frame checks.
// Counting works only in binaries that link the hook (bench/, tests); elsewhere
// Installed() is false and the counts mean nothing.
#include <cstdint>

namespace Engine {

class AllocCounter {
  public:
    static bool Installed();
    static uint64_t Allocations();  // since start, all threads
    static uint64_t Bytes();
    // Hook side.
    static void MarkInstalled();
    static void Record(uint64_t bytes);
};

}  // namespace Engine
