/*
 * Checks that an ad callback runs its handlers in the order they were added, removes a plain
 * function by its address, and reads as false when it holds none. Free functions have no captures,
 * so they write through a file-level pointer, which must be set before any callback runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdCallback.h"

using NativeSDK::MoPubSDK::AdReadyCallback;

namespace {

std::vector<std::string>* sink = nullptr;
void logger(std::string id) {
    sink->push_back("logger(" + id + ")");
}
void other(std::string id) {
    sink->push_back("other(" + id + ")");
}

// The placements rely on "remove the last copy of a named handler, then append it" to put
// their bookkeeping last without ever running it twice.
TEST(AdCallback, RemovingANamedHandlerTakesItsLastCopyOnly) {
    std::vector<std::string> calls;
    sink = &calls;
    auto lambda = [&calls](std::string id) { calls.push_back("lambda(" + id + ")"); };
    struct Case {
        const char* name;
        std::vector<AdReadyCallback> parts;
        std::vector<std::string> expected;  // after remove(logger) + append(logger)
    } cases[] = {
        {"absent", {}, {"logger(u)"}},
        {"without the logger", {lambda, &other}, {"lambda(u)", "other(u)", "logger(u)"}},
        {"logger first", {&logger, lambda}, {"lambda(u)", "logger(u)"}},
        {"logger twice", {&logger, &other, &logger}, {"logger(u)", "other(u)", "logger(u)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        AdReadyCallback cb;
        for (const AdReadyCallback& p : c.parts) cb += p;
        // For "logger twice" the parts logger, other, logger lose the last copy and get it back by
        // the append, so the order stays as it was. Taking the first copy instead would give
        // other, logger, logger.
        cb.Remove(&logger);
        cb += AdReadyCallback(&logger);
        cb("u");
        EXPECT_EQ(calls, c.expected);
    }
    sink = nullptr;
}

TEST(AdCallback, AbsentUntilAHandlerIsAdded) {
    AdReadyCallback none;
    AdReadyCallback fromNull(nullptr);
    AdReadyCallback fromNullFunction(static_cast<AdReadyCallback::Function>(nullptr));
    for (const AdReadyCallback* cb : {&none, &fromNull, &fromNullFunction}) {
        EXPECT_FALSE(*cb);
        EXPECT_EQ(cb->ToString(), "null");
    }
    AdReadyCallback two = AdReadyCallback(&logger) + AdReadyCallback([](std::string) {});
    EXPECT_TRUE(two);
    EXPECT_EQ(two.ToString(), "Action[2]");
    // Removing a handler that was never added returns false and changes nothing, so the lambda
    // alone is left at the end.
    EXPECT_FALSE(two.Remove(&other));
    EXPECT_TRUE(two.Remove(&logger));
    EXPECT_FALSE(two.Remove(&logger));
    EXPECT_EQ(two.Count(), 1u);
}

}  // namespace
