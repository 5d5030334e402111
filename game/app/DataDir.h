#pragma once
// The game's data folder (store, analytics and attribution records).
#include <filesystem>
#include <string_view>

class DataDir {
  public:
    static constexpr std::string_view APP_NAME = "catroad";
    // --data-dir when given, else the desktop's per-user data folder for the game; created
    // when missing. A folder that cannot be made is logged once and still returned, so the
    // store keeps the values in memory and play goes on.
    static std::filesystem::path Prepare(std::string_view optionDir);
};
