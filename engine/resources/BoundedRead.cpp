#include "engine/resources/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Engine {
namespace {

std::string errnoText(int e) {
    return std::error_code(e, std::generic_category()).message();
}

std::string tooLarge(size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

BoundedReadResult ReadDescriptor(int fd, size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = errnoText(errno);
            return BoundedReadResult::Refused;
        }
        if (n == 0) return BoundedReadResult::Ok;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            text.clear();
            why = tooLarge(maxBytes);
            return BoundedReadResult::Refused;
        }
        text.append(buf, static_cast<size_t>(n));
    }
}

BoundedReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                  std::string& text, std::string& why) {
    // Non-blocking, so that a FIFO in its place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return BoundedReadResult::Missing;
        why = errnoText(errno);
        return BoundedReadResult::Refused;
    }
    struct stat st {};
    BoundedReadResult result = BoundedReadResult::Refused;
    if (::fstat(fd, &st) != 0)
        why = errnoText(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        why = tooLarge(maxBytes);
    else {
        // Room for the whole file at once: grown by doubling, a 130 kB file would pass
        // through 64, 128 and 256 kB copies, the freed ones left as holes in the heap.
        text.clear();
        text.reserve(static_cast<size_t>(st.st_size));
        result = ReadDescriptor(fd, maxBytes, text, why);
    }
    ::close(fd);
    return result;
}

}  // namespace Engine
