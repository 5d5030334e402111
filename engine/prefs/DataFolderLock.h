#pragma once
// One copy of the game writes a data folder at a time. The store rewrites its whole file
// from memory on every save, so a second copy on the same folder would undo the first
// one's progress; the second copy must not start.
//
// What a back end must supply:
//  - Acquire answers at once. A host whose lock is granted asynchronously (the browser's
//    one-tab rule) asks before the run starts and answers from what it was told.
//  - Acquired: this process holds the folder until Release or until it ends, however it
//    ends. A copy that was killed never leaves the folder locked for the next start.
//  - HeldElsewhere: another running copy holds the same folder. Nothing has been changed.
//  - Unavailable: the back end cannot tell (no lock support, a folder it cannot write);
//    `why` says so and the game plays on unlocked.
//  - Release is safe to call when nothing is held, and more than once.
#include <filesystem>
#include <string>

namespace Engine {

class DataFolderLock {
  public:
    enum class Answer { Acquired, HeldElsewhere, Unavailable };

    virtual ~DataFolderLock() = default;
    virtual Answer Acquire(const std::filesystem::path& folder, std::string& why) = 0;
    virtual void Release() = 0;
};

}  // namespace Engine
