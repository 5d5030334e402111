#pragma once
// Linked program binaries kept on disk between launches, so that a warm launch links its
// programs from the driver's own binaries and never starts the GLSL compiler (whose built-in
// library is the start-up's largest block). Knows files and keys, not GL.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ProgramCache {
  public:
    struct Binary {
        uint32_t format = 0;
        std::vector<char> bytes;
    };

    // $XDG_CACHE_HOME/catroad/programs, else $HOME/.cache/catroad/programs; empty when
    // neither is set.
    static std::filesystem::path DefaultFolder();

    // driver names the GL implementation and its binary format; an empty folder or driver
    // keeps nothing.
    void Open(std::filesystem::path folder, std::string driver);
    bool Enabled() const { return !folder.empty(); }

    // The file name of a program's binary under this driver.
    std::string Key(std::string_view vertexSource, std::string_view fragmentSource) const;
    // Nothing when the file is missing (why stays empty), short or damaged (why says so).
    std::optional<Binary> Read(const std::string& key, std::string& why) const;
    // Through a temporary file renamed over the old, so a reader never sees half a file.
    bool Write(const std::string& key, const Binary& binary) const;

  private:
    std::filesystem::path folder;
    std::string driver;
};

}  // namespace Engine
