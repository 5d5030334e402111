#pragma once
// The browser's data-folder lock: one tab of the game per origin holds the saved progress.
// Every tab of a site shares one IndexedDB, so a second tab writing it would undo the
// first one's progress. The page asks for a Web Lock before the game starts (web/
// catroad-page.js: Module.catroadDataLock) and holds it until the tab goes; Acquire only
// reads the answer. A browser without Web Locks answers Unavailable.
#include "engine/prefs/DataFolderLock.h"

namespace Engine {

class WebTabLock : public DataFolderLock {
  public:
    Answer Acquire(const std::filesystem::path& folder, std::string& why) override;
    // Lets the lock go at once (the page would otherwise hold it until the tab closes).
    void Release() override;
};

}  // namespace Engine
