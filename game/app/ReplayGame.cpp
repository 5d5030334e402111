// catroad --replay FILE: a recorded run played back headless, in a data folder of its own
// so that a player's saved progress is never touched.
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/platform/replay/ReplayPlatform.h"
#include "engine/platform/replay/ReplayTape.h"
#include "engine/prefs/PersistentStore.h"
#include "engine/resources/BoundedRead.h"
#include "game/app/GameApp.h"
#include "game/app/RunRecord.h"

namespace {

// A folder of our own under the system's temporary folder, removed when the replay ends.
class TemporaryFolder {
  public:
    // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name. The
    // path is set only on success, which keeps the destructor from removing a folder this object
    // did not make.
    bool Make(std::string& why) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "catroad-replay-XXXXXX").string();
        if (ec) {
            why = ec.message();
            return false;
        }
        if (!mkdtemp(pattern.data())) {
            why = "cannot make a temporary folder";
            return false;
        }
        path = pattern;
        return true;
    }
    // The error code form does not throw on a file system error, which must not leave a
    // destructor; a folder that cannot be removed stays behind.
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A plain file at the path is neither empty nor missing here, so it is refused as a data folder.
bool emptyOrMissing(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return true;
    return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

}  // namespace

// Failures before the run return 2; after that the result is RunGame's, such as
// REPLAY_DIFFERS_EXIT when the run leaves its record.
int ReplayGame(const AppOptions& given) {
    const std::string& file = given.replayPath;
    std::string text, why;
    const Engine::BoundedReadResult read =
        Engine::ReadRegularFile(file, Engine::ReplayTape::MAX_BYTES, text, why);
    if (read != Engine::BoundedReadResult::Ok) {
        std::fprintf(stderr, "catroad: --replay: cannot read '%s' (%s)\n", file.c_str(),
                     read == Engine::BoundedReadResult::Missing ? "no such file" : why.c_str());
        return 2;
    }
    Engine::ParsedReplay parsed = Engine::ParseReplay(text);
    // The record may be large and the game runs inside this call, so its text is given up early;
    // clear alone would keep the capacity.
    text.clear();
    text.shrink_to_fit();
    if (!parsed.tape) {
        std::fprintf(stderr, "catroad: --replay: %s: %s\n", file.c_str(), parsed.error.c_str());
        return 2;
    }
    // Works on a copy of the given options: what the record does not carry, such as the data
    // folder and the trace path, stays as given for this replay.
    AppOptions o = given;
    std::string storeText;
    if (!RunRecord::ApplyOptions(parsed.tape->options, o, storeText, why)) {
        std::fprintf(stderr, "catroad: --replay: %s: %s\n", file.c_str(), why.c_str());
        return 2;
    }
    // Without the recorded seed Start would pick its own, and the random draws would differ from
    // those of the record.
    o.seed = parsed.tape->seed;
    if (!parsed.tape->ended)
        std::fprintf(stderr,
                     "catroad: --replay: %s has no closing line (the game did not exit as it "
                     "should); its %zu frames are played\n",
                     file.c_str(), parsed.tape->steps.size());

    // Declared at function level so that it outlives RunGame: the folder is removed only after the
    // game has stopped using it.
    TemporaryFolder temporary;
    if (o.dataDir.empty()) {
        if (!temporary.Make(why)) {
            std::fprintf(stderr, "catroad: --replay: %s\n", why.c_str());
            return 2;
        }
        o.dataDir = temporary.path.string();
    } else if (!emptyOrMissing(o.dataDir)) {
        std::fprintf(stderr,
                     "catroad: --replay: the data folder '%s' is not empty; a replay starts "
                     "from the progress it recorded\n",
                     o.dataDir.c_str());
        return 2;
    }
    // Has to be done before RunGame, which starts from the files in the folder. An empty text
    // means no progress was recorded, and then no store file is made.
    if (!storeText.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        std::ofstream out(std::filesystem::path(o.dataDir) / Engine::PersistentStore::FILE_NAME,
                          std::ios::binary | std::ios::trunc);
        out << storeText;
        // The stream keeps its failed state, so this one check also catches a folder that could
        // not be made, a failed open and a failed write.
        if (!out.flush()) {
            std::fprintf(stderr, "catroad: --replay: cannot write the recorded progress into %s\n",
                         o.dataDir.c_str());
            return 2;
        }
    }
    Engine::ReplayPlatform replay(std::move(*parsed.tape));
    return RunGame(o, replay, &replay);
}
