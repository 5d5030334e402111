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

    // Text by path without extension; tries "<path>", "<path>.txt", "<path>.csv", "<path>.json".
    static std::optional<std::string> LoadText(std::string_view path);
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
