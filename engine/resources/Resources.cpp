/*
 * Turns resource names into files below one root folder and reads the text ones. Locate checks the
 * name, then tries it as given and with each extension; LoadText passes the file it finds to a
 * reader with a size limit. The root, the names not found and the refusals already logged are kept
 * in the current Runtime.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/BoundedRead.h"
#include "engine/resources/ResourcesState.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {
fs::path& root() {
    return Runtime::Current().ResourceFiles().root;
}
std::vector<std::string>& missing() {
    return Runtime::Current().ResourceFiles().missing;
}
// A path asked for again (a missing clip, each frame) is already on the list.
void recordMissing(std::string_view path) {
    auto& m = missing();
    if (!path.empty() && std::find(m.begin(), m.end(), path) == m.end()) m.emplace_back(path);
}
}  // namespace

const std::vector<std::string>& Resources::Missing() {
    return missing();
}
void Resources::ClearMissing() {
    missing().clear();
}

void Resources::SetRoot(fs::path r) {
    root() = std::move(r);
}
const fs::path& Resources::Root() {
    return root();
}

// Starts from the running executable's real path, or `argv0` if that link cannot be read. The last
// resort is returned even when no such folder exists.
fs::path Resources::FindDefaultRoot(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate :
         {dir / "resources", dir / ".." / "share" / "catroad" / "resources",
          fs::path("resources")}) {
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return dir / "resources";
}

// Resource names come from game code and data files; keep them inside the root.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    // `<=` lets the loop see an empty last part: for "a/" `start` reaches 2, the length, and the
    // name is rejected.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        start = end + 1;
    }
    // A NUL would cut the name short once it is passed on as a C string.
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

std::optional<fs::path> Resources::Locate(std::string_view path,
                                          std::initializer_list<const char*> extensions) {
    if (!IsSafePath(path)) {
        // A rejected name is listed as missing too.
        recordMissing(path);
        return std::nullopt;
    }
    std::error_code ec;
    fs::path base = root() / fs::path(std::string(path));
    if (fs::is_regular_file(base, ec)) return base;
    for (const char* ext : extensions) {
        fs::path p = base;
        // Appends to the name and keeps any dot in it: "a.b" becomes "a.b.txt".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
    }
    recordMissing(path);
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string& why) {
    auto file = Locate(path, {".txt", ".csv", ".json"});
    if (!file) {
        why = "not found";
        return std::nullopt;
    }
    std::string text;
    switch (ReadRegularFile(*file, MAX_TEXT_BYTES, text, why)) {
        case BoundedReadResult::Ok:
            return text;
        case BoundedReadResult::Missing:
            // The file can vanish between Locate and the read, in which case Locate has not
            // recorded it.
            recordMissing(path);
            why = "not found";
            return std::nullopt;
        case BoundedReadResult::Refused:
            break;
    }
    // The reader gives only the second half of the sentence, such as "larger than 262144 bytes".
    why = file->string() + " is " + why;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string why;
    std::optional<std::string> text = LoadText(path, why);
    // A refused file is said once: a text may be asked for again and again.
    auto& refused = Runtime::Current().ResourceFiles().refused;
    // `why` is compared with the exact text set above, so the two must stay the same. `emplace`
    // runs only for refused files, and its `second` is true just the first time.
    if (!text && why != "not found" && refused.emplace(path).second)
        Log::ErrorF("Resources: {}; not loaded", why);
    return text;
}

}  // namespace Engine
