// The stand-by analytics client: flags, the local table of defaults and its reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/AnalyticsTestSupport.h"

namespace {

using NativeSDK::FirebaseSDK::FirebaseClientConfig;
using NativeSDK::FirebaseSDK::IFirebaseClientImpl;
using NativeSDK::FirebaseSDK::RemoteConfigDefaultMap;
using NativeSDK::FirebaseSDK::RemoteConfigValue;
using NativeSDK::FirebaseSDK::FirebaseClientImpl::FirebaseClientImplNull;

class FirebaseClientImplNullTest : public AnalyticsTest::Fixture {
  protected:
    // The shared instance, not a fresh object: the first test below relies on no earlier test
    // having left defaults or flags in it.
    FirebaseClientImplNull& impl = FirebaseClientImplNull::Instance();
};

// A missing key is no error. It reads as the zero of the kind asked for, and for a string that is
// an empty string, not an absent one.
TEST_F(FirebaseClientImplNullTest, EmptyTableReadsAsZeroValues) {
    EXPECT_FALSE(impl.IsReady());
    EXPECT_FALSE(impl.IsUpToDate());
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("ad_border_stage_clear"), 0);
    EXPECT_EQ(impl.GetRemoteConfigValueAsDouble("ratio"), 0.0);
    EXPECT_EQ(impl.GetRemoteConfigValueAsString("title"), std::optional<std::string>(""));
    EXPECT_FALSE(impl.GetRemoteConfigValueAsBoolean("flag"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FirebaseClientImplNullTest, InitializeTakesTheDefaultsSetsTheFlagsAndCompletes) {
    FirebaseClientConfig config;
    // One default of each kind. "nothing" is a string entry without a value and must come back as
    // nullopt, which tells it apart from a missing key, which reads as "".
    config.RemoteConfigDefaults = RemoteConfigDefaultMap{
        {"n", int64_t{-12}},
        {"ratio", 0.5},
        {"title", std::optional<std::string>("cat")},
        {"nothing", std::optional<std::string>()},
        {"flag", true},
    };
    IFirebaseClientImpl* completed = nullptr;
    // Keeps the address it is given, so the test can tell that the callback received this very
    // client.
    config.OnComplete = [&completed](IFirebaseClientImpl& i) { completed = &i; };
    impl.Initialize(&config, true);

    EXPECT_TRUE(impl.IsReady());
    EXPECT_TRUE(impl.IsUpToDate());
    // Checked straight after the call: completion is reported before Initialize returns, not at
    // some later point.
    EXPECT_EQ(completed, &impl);
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("n"), -12);
    EXPECT_DOUBLE_EQ(impl.GetRemoteConfigValueAsDouble("ratio"), 0.5);
    EXPECT_EQ(impl.GetRemoteConfigValueAsString("title"), std::optional<std::string>("cat"));
    EXPECT_EQ(impl.GetRemoteConfigValueAsString("nothing"), std::nullopt);
    EXPECT_TRUE(impl.GetRemoteConfigValueAsBoolean("flag"));
    EXPECT_TRUE(errors.empty());
}

// A null configuration is allowed: both flags are still set and the table stays empty.
TEST_F(FirebaseClientImplNullTest, InitializeWithoutConfigurationOnlySetsTheFlags) {
    impl.Initialize(nullptr, false);
    EXPECT_TRUE(impl.IsReady());
    EXPECT_TRUE(impl.IsUpToDate());
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("n"), 0);
}

// New defaults replace the whole table instead of being merged into it: after the second map "a"
// reads 0, although only "b" was given again. A null map is ignored, so "a" still reads 1 after
// it.
TEST_F(FirebaseClientImplNullTest, SetDefaultsReplacesTheTableAndAbsentKeepsIt) {
    RemoteConfigDefaultMap first{{"a", int64_t{1}}, {"b", int64_t{2}}};
    RemoteConfigDefaultMap second{{"b", int64_t{20}}};
    impl.SetRemoteConfigDefaults(&first);
    impl.SetRemoteConfigDefaults(nullptr);
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("a"), 1);
    impl.SetRemoteConfigDefaults(&second);
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("a"), 0);
    EXPECT_EQ(impl.GetRemoteConfigValueAsLong("b"), 20);
}

// Values are not converted between kinds. The long 5 reads as 0.0, as "" and as false, and each
// such read reports one error, unlike a missing key, which reports none.
TEST_F(FirebaseClientImplNullTest, ReadOfAnotherKindIsZeroAndAnError) {
    RemoteConfigDefaultMap defaults{{"n", int64_t{5}}, {"title", std::optional<std::string>("x")}};
    impl.SetRemoteConfigDefaults(&defaults);
    struct Case {
        const char* what;
        std::function<bool()> readsZero;
    };
    const Case cases[] = {
        {"long as double", [&] { return impl.GetRemoteConfigValueAsDouble("n") == 0.0; }},
        {"long as string", [&] { return impl.GetRemoteConfigValueAsString("n") == ""; }},
        {"long as bool", [&] { return !impl.GetRemoteConfigValueAsBoolean("n"); }},
        {"string as long", [&] { return impl.GetRemoteConfigValueAsLong("title") == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case so that the count of 1 belongs to that single read.
        errors.clear();
        EXPECT_TRUE(c.readsZero());
        EXPECT_EQ(errors.size(), 1u);
    }
}

// The facade is used without being initialised. It still logs each call, but the events go no
// further, and the event count of the service stays at 0.
TEST_F(FirebaseClientImplNullTest, EventsAreDroppedAndTheFacadeLogsTheCallsInOrder) {
    auto& client = NativeSDK::FirebaseSDK::FirebaseClient::Instance();
    client.LogEventLevelEnd("stage.3", "failed");
    client.LogEventPostScore(500, 0, std::nullopt);
    client.LogEventEarnVirtualCurrency("Star", 5);
    client.LogEventSpendVirtualCurrency("Mike", "Star", 300);
    client.LogEventSelectContent("equipped_cat", "Mike");
    // The absent string is here for its printed form: the defaults line shows it as s=null,
    // whereas the absent argument of the score above prints as nothing.
    RemoteConfigDefaultMap defaults{{"k", int64_t{1}}, {"s", std::optional<std::string>()}};
    client.SetRemoteConfigDefaults(&defaults);
    client.GetRemoteConfigValueAsLong("k");
    // "k" holds a long, so this read and the two after it ask for the wrong kind and yield zero
    // values. Their call lines are written all the same.
    client.GetRemoteConfigValueAsDouble("k");
    client.GetRemoteConfigValueAsString("k");
    client.GetRemoteConfigValueAsBoolean("k");
    const std::vector<std::string> expected = {
        "FirebaseClient.LogEventLevelEnd(stage.3, failed)",
        "FirebaseClient.LogEventPostScore(500, 0, )",
        "FirebaseClient.LogEventEarnVirtualCurrency(Star, 5)",
        "FirebaseClient.LogEventSpendVirtualCurrency(Mike, Star, 300)",
        "FirebaseClient.LogEventSelectContent(equipped_cat, Mike)",
        "FirebaseClient.SetRemoteConfigDefaults({k=1, s=null})",
        "FirebaseClient.GetRemoteConfigValueAsLong(k)",
        "FirebaseClient.GetRemoteConfigValueAsDouble(k)",
        "FirebaseClient.GetRemoteConfigValueAsString(k)",
        "FirebaseClient.GetRemoteConfigValueAsBoolean(k)",
    };
    std::vector<std::string> calls;
    // Only lines starting with the facade's prefix are compared, so anything else in the log is
    // left out.
    for (const std::string& l : logs)
        if (l.rfind("FirebaseClient.", 0) == 0) calls.push_back(l);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Analytics::LocalAnalytics::Current().EventCount(), 0);
    // The defaults went to the stand-by table (the facade is unbound).
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("k"), 1);
}

}  // namespace
