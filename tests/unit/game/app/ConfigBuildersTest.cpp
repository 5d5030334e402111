// The two builders that turn configuration records into what the SDK clients take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/AppFirebaseClientConfig.h"
#include "game/app/AppMoPubClientConfig.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

using AppNativeSDKClient::AppFirebaseClientConfig;
using AppNativeSDKClient::AppMoPubClientConfig;
using AppNativeSDKClient::RemoteConfigEntry;
using AppNativeSDKClient::RemoteConfigType;
using NativeSDK::FirebaseSDK::RemoteConfigDefaultMap;
using NativeSDK::FirebaseSDK::RemoteConfigValue;
using Strings = std::vector<std::string>;

// Duplicates are dropped within a list and the first occurrence keeps its place: "same", "same"
// becomes one "same". The stage-clear id comes before the continue id, and the coin-boost id
// before the continue one.
TEST(BuildForSDKInitializationTest, ListsDistinctIdsInOrder) {
    struct Case {
        const char* what;
        const char *stageClear, *continueInterstitial, *coinBoost, *continueRewarded;
        Strings interstitials, rewarded;
        // In every row this equals the stage-clear id, even when that id is empty; the builder
        // does not move on to the next id that has text.
        const char* any;
    };
    // An empty id is treated like any other value: it stays in the list, and two empty ids
    // collapse into one. The comparison is exact, so "Ad" and "ad" are two ids.
    const Case cases[] = {
        {"all distinct", "ic", "il", "rb", "rc", {"ic", "il"}, {"rb", "rc"}, "ic"},
        {"equal interstitials", "same", "same", "rb", "rc", {"same"}, {"rb", "rc"}, "same"},
        {"equal rewarded", "ic", "il", "r", "r", {"ic", "il"}, {"r"}, "ic"},
        {"empty stage-clear id is kept", "", "il", "rb", "rc", {"", "il"}, {"rb", "rc"}, ""},
        {"both empty", "", "", "", "", {""}, {""}, ""},
        {"case matters", "Ad", "ad", "rb", "rc", {"Ad", "ad"}, {"rb", "rc"}, "Ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppMoPubClientConfig config;
        config.StageClearInterstitialAdUnitId = c.stageClear;
        config.ContinueInterstitialAdUnitId = c.continueInterstitial;
        config.CoinBoostRewardedMovieAdUnitId = c.coinBoost;
        config.ContinueRewardedMovieAdUnitId = c.continueRewarded;
        // Filled beforehand so that a builder which sets the field only when it is empty would be
        // caught.
        config.AnyAdUnitId = "stale";
        NativeSDK::MoPubSDK::MoPubClientConfig& built = config.BuildForSDKInitialization();
        EXPECT_EQ(&built, &config);  // the same record, filled in place
        EXPECT_EQ(built.InterstitialAdUnitIdList, c.interstitials);
        EXPECT_EQ(built.RewardedMovieAdUnitIdList, c.rewarded);
        EXPECT_EQ(built.AnyAdUnitId, c.any);
        // A second build gives the same lists, not doubled ones.
        config.BuildForSDKInitialization();
        // built refers to config itself, so it shows the result of the second call. Blind
        // appending would give ic, il, ic, il in the first row.
        EXPECT_EQ(built.InterstitialAdUnitIdList, c.interstitials);
    }
}

// Both strings are optional so that a case can tell an absent key or value (nullopt) from an empty
// one ("").
RemoteConfigEntry entry(std::optional<std::string> key, std::optional<std::string> value,
                        RemoteConfigType type) {
    return RemoteConfigEntry{std::move(key), std::move(value), type};
}

// The fixture supplies the errors list that the cases below count.
class RemoteConfigDefaultsTest : public AnalyticsTest::Fixture {};

TEST_F(RemoteConfigDefaultsTest, EntriesBecomeTypedDefaults) {
    using T = RemoteConfigType;
    using S = std::optional<std::string>;
    // errors is the number of errors expected from one build. Skipping an entry without a key or
    // with an unknown kind costs none, while a duplicate key or an unreadable value costs one
    // each.
    struct Case {
        const char* what;
        std::vector<RemoteConfigEntry> entries;
        RemoteConfigDefaultMap expected;
        size_t errors;
    };
    // The expected values spell out their types, int64_t{10} or S("text"), because a bare 10 is an
    // int and a bare "text" a character pointer. Reading is lenient about the case of booleans and
    // about spaces around a number (" 4 " gives 4), but "1.5" is no Long, and 99999999999999999999
    // exceeds the 64-bit maximum of 9223372036854775807. In that last row a to e fail, which makes
    // five errors, and the good entry after them still gets through.
    const Case cases[] = {
        {"empty list", {}, {}, 0},
        {"the game's three keys",
         {entry("ad_border_no_interstitial_ads", "10", T::Long),
          entry("ad_border_stage_clear", "3", T::Long), entry("ad_border_continue", "2", T::Long)},
         {{"ad_border_no_interstitial_ads", int64_t{10}},
          {"ad_border_stage_clear", int64_t{3}},
          {"ad_border_continue", int64_t{2}}},
         0},
        {"every kind",
         {entry("l", "-9223372036854775808", T::Long), entry("d", "2.5e-1", T::Double),
          entry("s", "text", T::String), entry("b", "True", T::Boolean),
          entry("f", "fALSE", T::Boolean)},
         {{"l", INT64_MIN}, {"d", 0.25}, {"s", S("text")}, {"b", true}, {"f", false}},
         0},
        {"empty or absent key is skipped",
         {entry("", "1", T::Long), entry(std::nullopt, "1", T::Long), entry("k", "1", T::Long)},
         {{"k", int64_t{1}}},
         0},
        {"absent string value", {entry("s", std::nullopt, T::String)}, {{"s", S()}}, 0},
        {"unknown kind is skipped", {entry("x", "1", static_cast<T>(7))}, {}, 0},
        {"duplicate key keeps the first",
         {entry("k", "1", T::Long), entry("k", "2", T::Long)},
         {{"k", int64_t{1}}},
         1},
        {"values that do not read are errors",
         {entry("a", "1.5", T::Long), entry("b", "yes", T::Boolean), entry("c", "", T::Double),
          entry("d", "99999999999999999999", T::Long), entry("e", std::nullopt, T::Long),
          entry("ok", " 4 ", T::Long)},
         {{"ok", int64_t{4}}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list outlives a single pass of the loop, so without this each case would also count
        // the errors of the cases before it.
        errors.clear();
        AppFirebaseClientConfig config;
        config.RemoteConfigEntryList = c.entries;
        // The whole map is compared, so a skipped or failed entry that left a key behind would
        // fail as well.
        EXPECT_EQ(config.BuildRemoteConfigDefaultsForSDKInitialization(), c.expected);
        EXPECT_EQ(errors.size(), c.errors);
    }
}

}  // namespace
