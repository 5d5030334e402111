#pragma once
// The browser's lasting storage for the data folder: IndexedDB through Emscripten's IDBFS.
// The folder is an in-memory file system that is read in from IndexedDB once and written
// back by Flush; writes that come while one is under way are folded into one more.
#include <functional>
#include <string>

namespace Engine {

class WebStorage {
  public:
    // Mounts the storage at `dir` (made if missing) and reads it in; `ready` runs from a
    // later browser task, with false when IndexedDB could not be read (the folder then
    // starts empty and lasts only as long as the page).
    static void Mount(const std::string& dir, std::function<void(bool ok)> ready);
    // Starts writing the folder back to IndexedDB.
    static void Flush();
};

}  // namespace Engine
