#pragma once
// Internal to the engine: where resources come from and what was missing, owned by the
// Runtime.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Engine {

struct ResourcesState {
    std::filesystem::path root = "resources";
    std::vector<std::string> missing;            // in the order first asked
    std::set<std::string, std::less<>> refused;  // texts reported as refused, once each
};

}  // namespace Engine
