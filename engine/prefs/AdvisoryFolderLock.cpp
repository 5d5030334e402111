/*
 * Takes an exclusive flock on a file in the data folder without waiting, and keeps its descriptor
 * open for as long as the lock is held; fd is -1 whenever nothing is held.
 */
#include "engine/prefs/AdvisoryFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Engine {
namespace {

std::string errnoText(int e) {
    return std::error_code(e, std::generic_category()).message();
}

}  // namespace

AdvisoryFolderLock::~AdvisoryFolderLock() {
    Release();
}

DataFolderLock::Answer AdvisoryFolderLock::Acquire(const std::filesystem::path& folder,
                                                   std::string& why) {
    // A flock belongs to the open file, so opening the same file again would be refused by our own
    // lock if it were still held.
    Release();
    const std::filesystem::path file = folder / FILE_NAME;
    // Not following a planted link and not waiting on a FIFO: only our own plain file counts.
    int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (f < 0) {
        why = file.string() + ": " + errnoText(errno);
        return Answer::Unavailable;
    }
    struct stat st {};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        why = file.string() + ": not a regular file";
        return Answer::Unavailable;
    }
    while (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close may change errno.
        const int e = errno;
        if (e == EINTR) continue;
        ::close(f);
        if (e == EWOULDBLOCK) return Answer::HeldElsewhere;
        why = file.string() + ": " + errnoText(e);
        return Answer::Unavailable;
    }
    fd = f;
    return Answer::Acquired;
}

// Leaves the file in place; were it unlinked, two processes could lock different files of the same
// name.
void AdvisoryFolderLock::Release() {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

}  // namespace Engine
