#pragma once
// Where an app keeps its per-user data: the folder given on the command line, else
// $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class DataDirectory {
  public:
    // Reads the environment only; empty when there is no home folder to be found.
    // A relative $XDG_DATA_HOME is ignored, as the desktop conventions require.
    static std::filesystem::path Resolve(std::string_view appName, std::string_view explicitDir);
    // mkdir -p, new folders private to the user. False with the reason when it fails.
    static bool Create(const std::filesystem::path& dir, std::string& error);
};

}  // namespace Engine
