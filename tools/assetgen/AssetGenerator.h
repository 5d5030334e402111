#pragma once
// Writes every generated resource under one folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace AssetGen {

inline constexpr uint32_t DEFAULT_SEED = 0x6e656b6fu;  // "neko"

struct GenerateResult {
    bool ok = true;
    std::vector<std::string> files;  // relative paths with extension, in writing order
    std::vector<std::string> errors;
};

GenerateResult GenerateAll(const std::filesystem::path& outDir, uint32_t seed);
// The web page's app icons (APP_ICON_SIZES, square PNGs named catroad-SIZE.png), drawn from
// the same cat and road as GenerateAll's.
inline constexpr int APP_ICON_SIZES[] = {192, 512};
GenerateResult GenerateAppIcons(const std::filesystem::path& outDir, uint32_t seed);

}  // namespace AssetGen
