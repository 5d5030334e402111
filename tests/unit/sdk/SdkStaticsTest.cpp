// The stand-ins keep their state in the runtime that owns them (Engine::Runtime::Get), so a
// fresh runtime is a fresh network, analytics service and attribution service. A mutable
// static left in sdk/ must be on the allowlist with why.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/StaticsScan.h"

namespace {

TEST(SdkStatics, OnlyTheAllowlistedOnesRemain) {
    std::map<std::string, std::string> allowed;
    const std::vector<std::string> errors =
        StaticsScan::Check(CATROAD_SOURCE_DIR, "sdk", "tests/layers/sdk_statics.txt", {}, allowed);
    EXPECT_TRUE(errors.empty()) << StaticsScan::Lines(errors);
}

}  // namespace
