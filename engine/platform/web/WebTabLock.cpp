#include "engine/platform/web/WebTabLock.h"

#include <emscripten/emscripten.h>

// clang-format off
// 0 acquired, 1 held by another tab, 2 unknown (no Web Locks, or the page asked nothing).
EM_JS(int, catroad_data_lock_answer, (), {
    const answer = Module["catroadDataLock"];
    if (answer == "acquired") return 0;
    if (answer == "held-elsewhere") return 1;
    return 2;
});
EM_JS(void, catroad_data_lock_release, (), {
    const release = Module["catroadReleaseDataLock"];
    if (release) release();
});
// clang-format on

namespace Engine {

DataFolderLock::Answer WebTabLock::Acquire(const std::filesystem::path&, std::string& why) {
    switch (catroad_data_lock_answer()) {
        case 0:
            return Answer::Acquired;
        case 1:
            return Answer::HeldElsewhere;
        default:
            why = "this browser cannot tell whether another tab has the game open";
            return Answer::Unavailable;
    }
}

void WebTabLock::Release() {
    catroad_data_lock_release();
}

}  // namespace Engine
