#pragma once
// Hands the system back the heap pages the process has freed. glibc returns freed memory
// on its own only from the top of a heap; what the GL driver frees after building a shader
// or a pipeline variant, or when it drops its compiler, lies in the middle, among what it
// keeps, and stays resident until the heap is trimmed. The watch trims when the heap's free
// space has grown (a big release) or the resident size has (the driver's next build used
// trimmed pages again and freed them again: the free space is the same as before).
#include <cstddef>

namespace Engine {

class FreedMemory {
  public:
    // How long the watch waits between two looks, and how much either figure has to grow
    // past the mark of the last trim to trim again.
    static constexpr double LOOK_PERIOD = 0.1;
    static constexpr size_t TRIM_AT = size_t{1} << 20;

    struct Reading {
        size_t resident = 0;  // the process's resident size, bytes
        size_t free = 0;      // bytes lying free inside the allocator's heaps
    };
    // Now; a figure the system or allocator does not tell is 0.
    static Reading Read();
    // Gives the free pages back now. False where the allocator cannot.
    static bool Trim();

    // Called every frame with the clock in seconds: at most once a LOOK_PERIOD it reads the
    // figures and trims when TrimDue says so. True when it trimmed.
    bool TrimIfGrown(double now);
    // Whether a reading calls for a trim, given the mark the last trim left; each figure of
    // the mark follows its figure down when that shrank on its own.
    static bool TrimDue(const Reading& now, Reading& mark);

  private:
    double nextLook = 0;
    Reading mark;
};

}  // namespace Engine
