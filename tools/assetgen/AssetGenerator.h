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

}  // namespace AssetGen
