// The game's singletons belong to the runtime (Engine::Runtime::Get) or to the scene object
// that makes them, so a fresh runtime starts the game clean. A mutable static left in game/
// must be on the allowlist with why.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/StaticsScan.h"

namespace {

TEST(GameStatics, OnlyTheAllowlistedOnesRemain) {
    std::map<std::string, std::string> allowed;
    const std::vector<std::string> errors = StaticsScan::Check(
        CATROAD_SOURCE_DIR, "game", "tests/layers/game_statics.txt", {}, allowed);
    EXPECT_TRUE(errors.empty()) << StaticsScan::Lines(errors);
}

}  // namespace
