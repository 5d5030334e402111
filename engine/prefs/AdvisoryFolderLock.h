#pragma once
// The desktop's data-folder lock: an advisory lock (flock) on <folder>/catroad.lock,
// held for as long as the process runs. The kernel drops it when the process ends, so a
// killed copy leaves nothing that blocks the next start; the file itself stays behind.
#include "engine/prefs/DataFolderLock.h"

namespace Engine {

class AdvisoryFolderLock : public DataFolderLock {
  public:
    static constexpr const char* FILE_NAME = "catroad.lock";

    AdvisoryFolderLock() = default;
    ~AdvisoryFolderLock() override;
    AdvisoryFolderLock(const AdvisoryFolderLock&) = delete;
    AdvisoryFolderLock& operator=(const AdvisoryFolderLock&) = delete;

    Answer Acquire(const std::filesystem::path& folder, std::string& why) override;
    void Release() override;

  private:
    int fd = -1;
};

}  // namespace Engine
