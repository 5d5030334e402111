// The configuration asset: what it reads, what it refuses, how it loads, and the asset
// the game ships.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/AnalyticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* ASSET_FILE = "ApplicationConfig.Production.json";

// A complete asset that also holds the odd forms the parser must accept: a Type given by name or
// by number, a null entry, a null Value and the unknown type 9. The ad unit ids all differ, so a
// value read into the wrong field shows up.
constexpr const char* FULL = R"({
  "AdjustConfig": {
    "AppToken": "apptoken0001",
    "LogLevel": "Error",
    "StageClearEventList": [ { "Stage": 2, "EventToken": "tok002" } ],
    "AdImpressionEvent": "impr01",
    "AdCompleteEvent": "cmpl01"
  },
  "FirebaseConfig": {
    "RemoteConfigEntryList": [
      { "Key": "a", "Value": "1", "Type": "Long" },
      null,
      { "Key": "b", "Value": null, "Type": 2 },
      { "Key": "c", "Value": "x", "Type": 9 }
    ]
  },
  "MoPubConfig": {
    "StageClearInterstitialAdUnitId": "unit-ic",
    "ContinueInterstitialAdUnitId": "unit-il",
    "CoinBoostRewardedMovieAdUnitId": "unit-rb",
    "ContinueRewardedMovieAdUnitId": "unit-rc"
  }
})";

TEST(ApplicationConfigParseTest, ReadsEveryRecord) {
    ApplicationConfig config;
    std::string error;
    ASSERT_TRUE(ApplicationConfig::Parse(FULL, config, error)) << error;
    EXPECT_EQ(config.AdjustConfig.AppToken, "apptoken0001");
    EXPECT_EQ(config.AdjustConfig.LogLevel, Attribution::LogLevel::Error);
    ASSERT_EQ(config.AdjustConfig.StageClearEventList.size(), 1u);
    EXPECT_EQ(config.AdjustConfig.StageClearEventList[0].Stage, 2);
    EXPECT_EQ(config.AdjustConfig.StageClearEventList[0].EventToken, "tok002");
    EXPECT_EQ(config.AdjustConfig.AdImpressionEvent, "impr01");
    EXPECT_EQ(config.AdjustConfig.AdCompleteEvent, "cmpl01");
    const auto& entries = config.FirebaseConfig.RemoteConfigEntryList;
    ASSERT_EQ(entries.size(), 3u);  // the null entry adds nothing
    // Entry "b" is third in the text but second in the list, because the null before it was
    // dropped instead of leaving an empty record.
    EXPECT_EQ(entries[1].Key, "b");
    EXPECT_EQ(entries[1].Value, std::nullopt);
    // The number 2 in the text stands for the String type, so numbers and names are both accepted.
    EXPECT_EQ(entries[1].Type, AppNativeSDKClient::RemoteConfigType::String);
    EXPECT_EQ(static_cast<int>(entries[2].Type), 9);  // kept; the builder leaves it out
    EXPECT_EQ(config.MoPubConfig.StageClearInterstitialAdUnitId, "unit-ic");
    EXPECT_EQ(config.MoPubConfig.ContinueRewardedMovieAdUnitId, "unit-rc");
}

TEST(ApplicationConfigParseTest, MissingPartsKeepTheirDefaults) {
    ApplicationConfig config;
    std::string error;
    // Just one field is given. The other sections are absent altogether, which is no error: the
    // level falls back to Info and the lists and ids stay empty.
    ASSERT_TRUE(ApplicationConfig::Parse(R"({"AdjustConfig": {"AppToken": "t"}})", config, error));
    EXPECT_EQ(config.AdjustConfig.LogLevel, Attribution::LogLevel::Info);
    EXPECT_TRUE(config.AdjustConfig.StageClearEventList.empty());
    EXPECT_TRUE(config.FirebaseConfig.RemoteConfigEntryList.empty());
    EXPECT_TRUE(config.MoPubConfig.StageClearInterstitialAdUnitId.empty());
}

// Each text is broken in one place, and the error must contain the path to it, with the index for
// list elements. Stage has to be present and be a whole number that fits: a missing one, 1.5 and
// 99999999999, which is beyond a 32-bit int, are all refused.
TEST(ApplicationConfigParseTest, RefusesMalformedAssetsAndNamesTheField) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"", "JSON"},
        {"[]", "top level"},
        {R"({"AdjustConfig": 3})", "AdjustConfig"},
        {R"({"AdjustConfig": {"AppToken": 5}})", "AdjustConfig.AppToken"},
        {R"({"AdjustConfig": {"LogLevel": "Loud"}})", "AdjustConfig.LogLevel"},
        {R"({"AdjustConfig": {"LogLevel": 7}})", "AdjustConfig.LogLevel"},
        {R"({"AdjustConfig": {"StageClearEventList": {}}})", "StageClearEventList"},
        {R"({"AdjustConfig": {"StageClearEventList": [{"EventToken": "x"}]}})",
         "StageClearEventList[0].Stage"},
        {R"({"AdjustConfig": {"StageClearEventList": [{"Stage": 1.5}]}})",
         "StageClearEventList[0].Stage"},
        {R"({"AdjustConfig": {"StageClearEventList": [{"Stage": 99999999999}]}})",
         "StageClearEventList[0].Stage"},
        {R"({"FirebaseConfig": {"RemoteConfigEntryList": [{"Key": 1}]}})",
         "RemoteConfigEntryList[0].Key"},
        {R"({"FirebaseConfig": {"RemoteConfigEntryList": [{"Key": "k", "Type": "Int"}]}})",
         "RemoteConfigEntryList[0].Type"},
        {R"({"FirebaseConfig": {"RemoteConfigEntryList": [3]}})", "RemoteConfigEntryList[0]"},
        {R"({"MoPubConfig": {"ContinueInterstitialAdUnitId": []}})",
         "MoPubConfig.ContinueInterstitialAdUnitId"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ApplicationConfig config;
        // A marker to show that a refused asset leaves the caller's config as it was, even when
        // the fault lies in another section.
        config.AdjustConfig.AppToken = "untouched";
        std::string error;
        EXPECT_FALSE(ApplicationConfig::Parse(c.text, config, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(config.AdjustConfig.AppToken, "untouched");
    }
}

class ApplicationConfigLoadTest : public AnalyticsTest::Fixture {};

TEST_F(ApplicationConfigLoadTest, LoadsOnceAndCaches) {
    WriteResource(ASSET_FILE, FULL);
    // This first use performs the load, so the asset has to be written before it.
    ApplicationConfig& first = ApplicationConfig::Instance();
    EXPECT_TRUE(ApplicationConfig::IsLoaded());
    EXPECT_EQ(first.AdjustConfig.AppToken, "apptoken0001");
    // Replaces the file after the load. The same object and the old token afterwards show that the
    // asset was not read again.
    WriteResource(ASSET_FILE, R"({"AdjustConfig": {"AppToken": "changed"}})");
    EXPECT_EQ(&ApplicationConfig::Instance(), &first);
    EXPECT_EQ(ApplicationConfig::Instance().AdjustConfig.AppToken, "apptoken0001");
    EXPECT_TRUE(errors.empty());
}

// The asset's content: none (missing) or text that does not parse.
class ApplicationConfigBadAssetTest : public ApplicationConfigLoadTest,
                                      public ::testing::WithParamInterface<const char*> {};

// Both kinds of bad asset must behave alike: callers get a usable empty config, IsLoaded() stays
// false, and the problem is reported once however often the config is asked for.
TEST_P(ApplicationConfigBadAssetTest, MissingOrMalformedAssetIsOneErrorAndAnEmptyConfig) {
    const char* content = GetParam();
    // The null parameter is the missing case: no file is written at all.
    if (content) WriteResource(ASSET_FILE, content);
    // Three uses make three failed attempts, but the check after the loop expects a single error,
    // so repeated use must not flood the log.
    for (int i = 0; i < 3; ++i) {
        ApplicationConfig& config = ApplicationConfig::Instance();
        EXPECT_TRUE(config.AdjustConfig.AppToken.empty());
        EXPECT_TRUE(config.MoPubConfig.StageClearInterstitialAdUnitId.empty());
        EXPECT_TRUE(config.FirebaseConfig.BuildRemoteConfigDefaultsForSDKInitialization().empty());
    }
    EXPECT_FALSE(ApplicationConfig::IsLoaded());
    ASSERT_EQ(errors.size(), 1u);
    // The text searched for leaves out the .json ending, so the message may name the asset with or
    // without it.
    EXPECT_NE(errors[0].find("ApplicationConfig.Production"), std::string::npos);
    // A later good asset still loads: each use tries again.
    WriteResource(ASSET_FILE, FULL);
    EXPECT_EQ(ApplicationConfig::Instance().AdjustConfig.AppToken, "apptoken0001");
    // Still the one error from before: the successful load adds none.
    EXPECT_EQ(errors.size(), 1u);
}

// The cast gives the null entry the parameter's own type, const char*, the same as the text beside
// it.
INSTANTIATE_TEST_SUITE_P(Assets, ApplicationConfigBadAssetTest,
                         ::testing::Values(static_cast<const char*>(nullptr), "{ not json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may contain letters, digits and underscores, so the
                             // malformed text could not serve as its own name.
                             return info.param ? "Malformed" : "Missing";
                         });

TEST_F(ApplicationConfigLoadTest, TextFormMasksTokensAndNamesAdUnits) {
    WriteResource(ASSET_FILE, FULL);
    std::string text = ApplicationConfig::Instance().ToString();
    // All four token values of the asset are searched for, including the one nested in the stage
    // list, as each must be masked.
    for (const char* secret : {"apptoken0001", "tok002", "impr01", "cmpl01"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(text.find(secret), std::string::npos);
    }
    // The signs around each id make the search match a whole value and not a part of one. The
    // closing bracket after the last also fixes its place at the end of its group.
    for (const char* unit : {"=unit-ic,", "=unit-il,", "=unit-rb,", "=unit-rc)"}) {
        SCOPED_TRACE(unit);
        EXPECT_NE(text.find(unit), std::string::npos) << text;
    }
    EXPECT_NE(text.find("LogLevel=Error"), std::string::npos);
}

// The asset the game ships: it loads, and the three keys the ad flow reads are integers
// with sensible values.
TEST_F(ApplicationConfigLoadTest, ShippedAssetLoads) {
    // The root must point at the source tree before the first Instance() call, because that call
    // reads the asset.
    Engine::Resources::SetRoot(fs::path(CATROAD_SOURCE_DIR) / "resources");
    ApplicationConfig& config = ApplicationConfig::Instance();
    // A failed load also returns a config, an empty one, so this has to hold before the values
    // below mean anything.
    ASSERT_TRUE(ApplicationConfig::IsLoaded());
    EXPECT_TRUE(errors.empty());
    auto defaults = config.FirebaseConfig.BuildRemoteConfigDefaultsForSDKInitialization();
    for (const char* key :
         {"ad_border_no_interstitial_ads", "ad_border_stage_clear", "ad_border_continue"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(defaults.count(key), 1u);
        // get_if gives null when the default holds another type, so a key entered as text fails
        // the next line. The count check above keeps at() from throwing on a missing key.
        const int64_t* v = std::get_if<int64_t>(&defaults.at(key));
        ASSERT_NE(v, nullptr);
        // Zero and negative borders are refused; 1 is the smallest value accepted.
        EXPECT_GE(*v, 1);
    }
    EXPECT_FALSE(config.AdjustConfig.AppToken.empty());
    auto& built = config.MoPubConfig.BuildForSDKInitialization();
    // The four ad unit ids are split by kind: stage clear and continue for interstitials, coin
    // boost and continue for rewarded movies.
    EXPECT_EQ(built.InterstitialAdUnitIdList.size(), 2u);
    EXPECT_EQ(built.RewardedMovieAdUnitIdList.size(), 2u);
    EXPECT_FALSE(built.AnyAdUnitId.empty());
}

}  // namespace
