#pragma once
// Hands the system back the heap pages the process has freed. glibc returns freed memory
// on its own only from the top of a heap; what the GL driver frees after building a shader
// or a pipeline variant lies in the middle, among what it keeps, and stays resident until
// the heap is trimmed. The driver's next build reuses those pages (resident again) and
// frees them again, so the watch follows the resident size, not the free space.
#include <cstddef>

namespace Engine {

class FreedMemory {
  public:
    // How long the watch waits between two looks, and how far the resident size has to
    // grow past the mark of the last trim to trim again.
    static constexpr double LOOK_PERIOD = 0.25;
    static constexpr size_t TRIM_AT = size_t{1} << 20;

    // The process's resident size in bytes (0 where the system does not tell).
    static size_t ResidentBytes();
    // Gives the free pages back now. False where the allocator cannot.
    static bool Trim();

    // Called every frame with the clock in seconds: at most once a LOOK_PERIOD it looks at
    // the resident size and trims when TrimDue says so. True when it trimmed.
    bool TrimIfGrown(double now);
    // Whether a resident size calls for a trim, given the mark the last trim left; the mark
    // follows the resident size down when it shrank on its own.
    static bool TrimDue(size_t residentNow, size_t& mark);

  private:
    double nextLook = 0;
    size_t mark = 0;
};

}  // namespace Engine
