// catroad-assetgen: writes the game's textures, meshes and sounds into a resources
// folder, or the web page's app icons into another. Usage:
// catroad-assetgen --out DIR [--seed N] | --icons DIR [--seed N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/assetgen/AssetGenerator.h"

namespace {
int usage() {
    std::fprintf(stderr, "usage: catroad-assetgen --out DIR [--seed N] | --icons DIR [--seed N]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    bool icons = false;
    uint32_t seed = AssetGen::DEFAULT_SEED;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if ((a == "--out" || a == "--icons") && i + 1 < argc && out.empty()) {
            icons = a == "--icons";
            out = argv[++i];
        } else if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            unsigned long v = std::strtoul(argv[++i], &end, 0);
            if (end == nullptr || *end != '\0') return usage();
            seed = static_cast<uint32_t>(v);
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    AssetGen::GenerateResult r =
        icons ? AssetGen::GenerateAppIcons(out, seed) : AssetGen::GenerateAll(out, seed);
    for (const std::string& e : r.errors) std::fprintf(stderr, "catroad-assetgen: %s\n", e.c_str());
    if (!r.ok) return 1;
    std::printf("catroad-assetgen: wrote %zu files to %s\n", r.files.size(), out.c_str());
    return 0;
}
