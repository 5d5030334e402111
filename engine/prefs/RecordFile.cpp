/*
 * Keeps a text file made of whole lines: opening trims a torn tail, and appending adds a line with
 * its newline or cuts the file back to its earlier size. The descriptor carries over between
 * calls: Open sets it once its checks have passed, Append needs it, and Close resets it to -1.
 * Failures return false with the reason in `why`, which success leaves untouched.
 */
#include "engine/prefs/RecordFile.h"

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

// Where the last whole line ends: just past the last newline, 0 when there is none.
off_t lastLineEnd(int fd, off_t size) {
    char buf[4096];
    // Scans backwards in blocks, so a short torn tail costs one read: a 10000-byte file is read
    // from 5904, then from 1808, then from 0.
    for (off_t end = size; end > 0;) {
        const off_t start = end > static_cast<off_t>(sizeof buf) ? end - sizeof buf : 0;
        const ssize_t n = ::pread(fd, buf, static_cast<size_t>(end - start), start);
        if (n <= 0) return size;  // cannot tell: leave the file as it is
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buf[i] == '\n') return start + i + 1;
        end = start;
    }
    return 0;
}

}  // namespace

RecordFile::~RecordFile() {
    Close();
}

bool RecordFile::Open(const std::filesystem::path& file, std::string& why) {
    Close();
    const int f = ::open(file.c_str(),
                         O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (f < 0) {
        why = errno == ELOOP ? "a symbolic link" : errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        why = "not a regular file";
        return false;
    }
    if (st.st_size > 0) {
        // For "ab\ncd" the cut falls at 3; a file without a newline is emptied.
        const off_t whole = lastLineEnd(f, st.st_size);
        if (whole < st.st_size && ::ftruncate(f, whole) != 0) {
            // Read errno before close, which may overwrite it.
            why = errnoText(errno);
            ::close(f);
            return false;
        }
    }
    fd = f;
    return true;
}

bool RecordFile::Append(std::string_view line, std::string& why) {
    if (fd < 0) {
        why = "not open";
        return false;
    }
    struct stat st {};
    // The size before writing is the point to cut back to, which holds only with a single writer.
    if (::fstat(fd, &st) != 0) {
        why = errnoText(errno);
        return false;
    }
    buffer.assign(line);
    buffer += '\n';
    std::string_view rest = buffer;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? errnoText(errno) : "nothing written";
            // Back to the last whole line; the next reader never sees a torn one.
            if (rest.size() != buffer.size() && ::ftruncate(fd, st.st_size) != 0)
                why += ", and the part written could not be cut off";
            return false;
        }
        // A short write is no failure; the loop goes on with the remainder.
        rest.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void RecordFile::Close() {
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
}

}  // namespace Engine
