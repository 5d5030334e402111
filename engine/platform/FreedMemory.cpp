#include "engine/platform/FreedMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

size_t FreedMemory::ResidentBytes() {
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

bool FreedMemory::Trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool FreedMemory::TrimDue(size_t residentNow, size_t& mark) {
    if (residentNow < mark) mark = residentNow;
    return residentNow - mark >= TRIM_AT;
}

bool FreedMemory::TrimIfGrown(double now) {
    if (now < nextLook) return false;
    nextLook = now + LOOK_PERIOD;
    const size_t resident = ResidentBytes();
    if (resident == 0 || !TrimDue(resident, mark) || !Trim()) return false;
    mark = ResidentBytes();
    return true;
}

}  // namespace Engine
