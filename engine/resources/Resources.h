#pragma once
// Read-only game resources by path ("StageDataCsv/stage_csv_3", "Sound/SE/MyCat_mew").
// A missing resource yields nothing; callers decide what that means.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Resources {
  public:
    // Folder that holds the resources; set once at start.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // Finds "resources" next to the executable or under the install prefix.
    static std::filesystem::path FindDefaultRoot(const char* argv0);

    // Far above any text the game ships (the largest is a few KiB).
    static constexpr size_t MAX_TEXT_BYTES = 256 * 1024;

    // Text by path without extension; tries "<path>", "<path>.txt", "<path>.csv", "<path>.json".
    // A file over MAX_TEXT_BYTES or not a regular file yields none, with one error per path.
    static std::optional<std::string> LoadText(std::string_view path);
    // The same without the error: `why` says why there is none ("not found", "larger than
    // … bytes"), for a caller that names the problem in its own error.
    static std::optional<std::string> LoadText(std::string_view path, std::string& why);
    // The file of a resource of any kind, tried with each of `extensions` (".wav", ".png" …).
    static std::optional<std::filesystem::path> Locate(
        std::string_view path, std::initializer_list<const char*> extensions);
    static bool IsSafePath(std::string_view path);

    // Every path asked for and not found (by Locate or LoadText) since the last
    // ClearMissing, once each, in the order first asked: what this build lacks.
    static const std::vector<std::string>& Missing();
    static void ClearMissing();
};

}  // namespace Engine
