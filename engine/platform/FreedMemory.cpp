/*
 * Reads the process's resident size and the heap's free bytes, and trims the glibc heap when
 * either has grown enough. TrimIfGrown drives this from the frame loop: Read, TrimDue against the
 * mark, Trim, then a second Read that becomes the new mark.
 */
#include "engine/platform/FreedMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {
namespace {

size_t residentBytes() {
    // Read without allocating: the watch runs in the frame loop.
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    char* rest = nullptr;
    std::strtoull(text, &rest, 10);  // the whole size, then the resident one
    const unsigned long long pages = std::strtoull(rest, nullptr, 10);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return static_cast<size_t>(pages) * static_cast<size_t>(pageSize > 0 ? pageSize : 4096);
}

}  // namespace

FreedMemory::Reading FreedMemory::Read() {
    Reading r;
    r.resident = residentBytes();
#if defined(__GLIBC__)
    r.free = mallinfo2().fordblks;
#endif
    return r;
}

bool FreedMemory::Trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool FreedMemory::TrimDue(const Reading& now, Reading& mark) {
    // Lowering the mark first keeps the unsigned subtractions from wrapping: a mark of 50 MiB and
    // a reading of 40 give a mark of 40 and a growth of 0.
    mark.resident = std::min(mark.resident, now.resident);
    mark.free = std::min(mark.free, now.free);
    return now.resident - mark.resident >= TRIM_AT || now.free - mark.free >= TRIM_AT;
}

bool FreedMemory::TrimIfGrown(double now) {
    if (now < nextLook) return false;
    nextLook = now + LOOK_PERIOD;
    const Reading reading = Read();
    // A failed reading must stop here, before TrimDue, or its 0 would drag the mark down to 0.
    if (reading.resident == 0 || !TrimDue(reading, mark) || !Trim()) return false;
    mark = Read();
    return true;
}

}  // namespace Engine
