// The local remote-configuration service: typed readings, the values file, fetch outcomes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/host/Host.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "sdk/analytics/RemoteConfigFile.h"
#include "sdk/analytics/RemoteConfigValue.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Analytics::LastFetchStatus;
using Analytics::LocalRemoteConfig;
using Analytics::RemoteConfigValue;
using Analytics::ValueSource;

TEST(RemoteConfigValueTest, TypedReadingsOfText) {
    struct Case {
        const char* text;
        int64_t asLong;
        double asDouble;
        bool asBool;
    };
    // AsLong takes only text whose whole value is an integer that fits: "2.5" gives 0, not 2, and
    // a number beyond 64 bits gives 0, not INT64_MAX. AsBool is true for "1" and for "true" in
    // either case, so "42" is false although it is not zero.
    const Case cases[] = {
        {"42", 42, 42.0, false},
        {"-7", -7, -7.0, false},
        {" 12 ", 12, 12.0, false},
        {"3.0", 3, 3.0, false},  // a JSON number written as a float
        {"2.5", 0, 2.5, false},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0, false},
        {"99999999999999999999", 0, 1e20, false},  // beyond 64 bits
        {"abc", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"1", 1, 1.0, true},
        {"TRUE", 0, 0.0, true},
        {"true", 0, 0.0, true},
        {"false", 0, 0.0, false},
        {"nan", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RemoteConfigValue v(c.text, ValueSource::Remote);
        EXPECT_EQ(v.AsLong(), c.asLong);
        // NaN equals nothing, so the "nan" row would fail here if that text were read as a number.
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble);
        EXPECT_EQ(v.AsBool(), c.asBool);
        // The text comes back as given: " 12 " keeps its blanks though the numeric readings skip
        // them.
        EXPECT_EQ(v.AsString(), c.text);
    }
}

// Accepted members are all stored as text, so 3 becomes "3" and true becomes "true"; the typed
// readings are made later by RemoteConfigValue.
TEST(RemoteConfigFileTest, AcceptsScalarMembersAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        std::map<std::string, std::string> values;
    };
    // An empty object is a valid file with no values, while empty text is an error. Null, arrays,
    // nested objects and an empty key are refused.
    const Case cases[] = {
        {R"({"a": 3, "b": "x", "c": true, "d": 0.5})",
         true,
         {{"a", "3"}, {"b", "x"}, {"c", "true"}, {"d", "0.5"}}},
        {"{}", true, {}},
        {"", false, {}},
        {"[1, 2]", false, {}},
        {R"({"a": 3)", false, {}},
        {R"({"a": null})", false, {}},
        {R"({"a": [1]})", false, {}},
        {R"({"a": {"b": 1}})", false, {}},
        {R"({"": 1})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The seeded entry tells both outcomes apart: success must replace the map, so "kept"
        // disappears, and failure must leave it there.
        std::map<std::string, std::string> values{{"kept", "yes"}};
        std::string error;
        bool ok = Analytics::ParseRemoteConfig(c.text, values, error);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(values, c.values);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(values.count("kept"), 1u);  // untouched on failure
        }
    }
}

TEST(RemoteConfigFileTest, RejectsAnOversizedFile) {
    // The value alone fills the limit and the JSON around it adds 9 bytes. The text is otherwise
    // well formed, so only its size can be the reason for refusal.
    std::string big = "{\"a\": \"" + std::string(Analytics::REMOTE_CONFIG_MAX_BYTES, 'x') + "\"}";
    std::map<std::string, std::string> values;
    std::string error;
    EXPECT_FALSE(Analytics::ParseRemoteConfig(big, values, error));
}

// Fetches run on the service's own thread here, so a test has to let that work finish before it
// reads the outcome.
class ThreadedRemoteConfigServiceTest : public AnalyticsTest::Fixture {
  protected:
    // One default of each type the tests read back: integer, floating point, text and boolean.
    void SetDefaults() {
        LocalRemoteConfig::Current().SetDefaults({{"ad_border_stage_clear", int64_t{3}},
                                                  {"ratio", 0.25},
                                                  {"title", std::string("cat")},
                                                  {"flag", true}});
    }
    // One fetch through the service's thread; returns whether it completed.
    bool Fetch() {
        bool completed = false;
        // The callback writes to a local by reference, so Settle() has to come before the return.
        // The flag says that the fetch finished, not that it succeeded; LastFetch() tells that.
        LocalRemoteConfig::Current().FetchAsync([&completed](bool c) { completed = c; });
        Settle();
        return completed;
    }
};

TEST_F(ThreadedRemoteConfigServiceTest, DefaultsAnswerUntilFetchedValuesAreActivated) {
    SetDefaults();
    fs::path file = dir / "remote.json";
    AnalyticsTest::WriteAll(file, R"({"ad_border_stage_clear": 5, "extra": "y"})");
    LocalRemoteConfig::Current().SetSourcePath(file);

    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").AsLong(), 3);
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").Source(),
              ValueSource::Default);
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(LocalRemoteConfig::Current().LastFetch(), LastFetchStatus::Success);
    // Fetched is not yet active.
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").AsLong(), 3);
    // The first call puts the fetched values in force and returns true; the second finds nothing
    // new and returns false.
    EXPECT_TRUE(LocalRemoteConfig::Current().ActivateFetched());
    EXPECT_FALSE(LocalRemoteConfig::Current().ActivateFetched());
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").AsLong(), 5);
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").Source(),
              ValueSource::Remote);
    // A fetched key needs no default to be readable.
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("extra").AsString(), "y");
    // Keys only in the defaults keep them.
    EXPECT_DOUBLE_EQ(LocalRemoteConfig::Current().GetValue("ratio").AsDouble(), 0.25);
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("title").AsString(), "cat");
    EXPECT_TRUE(LocalRemoteConfig::Current().GetValue("flag").AsBool());
    // A key found in neither set still gives a value, marked Static, whose number reads as 0.
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("unknown").Source(), ValueSource::Static);
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("unknown").AsLong(), 0);
}

TEST_F(ThreadedRemoteConfigServiceTest, FetchOfflineOrOfABadFileLeavesTheDefaults) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
        bool offline;
        bool errorLogged;
    };
    // Only a file that exists but cannot be used logs an error; a missing file and a lost network
    // do not. The offline row's file is valid and holds 5, so reading 3 afterwards shows that it
    // was not used.
    const Case cases[] = {
        {"missing", nullptr, false, false},
        {"malformed", "{\"ad_border_stage_clear\": ", false, true},
        {"wrong shape", "[3]", false, true},
        {"offline", "{\"ad_border_stage_clear\": 5}", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetch status and values must not carry over between rows, so the data dir, defaults and
        // source path are set again below.
        Engine::Runtime::Current().Drop<Analytics::LocalAnalytics>();  // a fresh service
        errors.clear();
        Analytics::LocalAnalytics::Current().SetDataDir(dataDir);
        SetDefaults();
        fs::path file = dir / (std::string(c.name) + ".json");
        if (c.content) AnalyticsTest::WriteAll(file, c.content);
        LocalRemoteConfig::Current().SetSourcePath(file);
        Engine::Host::ForceOnline(!c.offline);

        EXPECT_TRUE(Fetch());  // the fetch finishes, without success
        EXPECT_EQ(LocalRemoteConfig::Current().LastFetch(), LastFetchStatus::Failure);
        // A failed fetch leaves nothing to activate.
        EXPECT_FALSE(LocalRemoteConfig::Current().ActivateFetched());
        EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").AsLong(), 3);
        EXPECT_EQ(!errors.empty(), c.errorLogged);
        // The forced network state is set apart from the service, so dropping the service is not
        // relied on to undo it.
        Engine::Host::ClearForcedNetwork();
    }
}

// Outside developer mode the values of a successful fetch are cached, so a later fetch
// needs no network; in developer mode every fetch goes out and fails offline.
TEST_F(ThreadedRemoteConfigServiceTest, OfflineOnlyTheCacheAnswers) {
    for (bool developerMode : {false, true}) {
        SCOPED_TRACE(developerMode ? "developer mode" : "normal mode");
        Engine::Runtime::Current().Drop<Analytics::LocalAnalytics>();  // a fresh service
        fs::path file = dir / "remote.json";
        AnalyticsTest::WriteAll(file, R"({"n": 1})");
        LocalRemoteConfig::Current().SetSourcePath(file);
        LocalRemoteConfig::Current().SetSettings({developerMode});
        Engine::Host::ForceOnline(true);
        // This fetch must succeed while online, since it fills the cache that the offline fetch
        // below depends on.
        ASSERT_TRUE(Fetch());
        LocalRemoteConfig::Current().ActivateFetched();
        Engine::Host::ForceOnline(false);
        // True in both modes, because a fetch that fails offline still finishes.
        ASSERT_TRUE(Fetch());
        EXPECT_EQ(LocalRemoteConfig::Current().LastFetch(),
                  developerMode ? LastFetchStatus::Failure : LastFetchStatus::Success);
        // In developer mode the 1 is the value activated earlier, which the failed fetch leaves in
        // force.
        EXPECT_EQ(LocalRemoteConfig::Current().GetValue("n").AsLong(), 1);
        Engine::Host::ClearForcedNetwork();
    }
}

// The service's thread answers the runtime that made the service, whichever one is installed
// while it works: the network it asks and the queue its log line goes to are that runtime's.
TEST_F(ThreadedRemoteConfigServiceTest, TheThreadWorksForTheRuntimeThatMadeTheService) {
    // Taken before the other runtime is installed, because Current() inside the block would no
    // longer mean this service.
    Analytics::LocalAnalytics& service = Analytics::LocalAnalytics::Current();
    Engine::Host::ForceOnline(false);
    // Holding the work keeps the fetch from running before the second runtime is in place.
    service.HoldWork(true);
    // No callback is passed, and the single pending entry counted below is the log line.
    service.RemoteConfig().FetchAsync(nullptr);
    {
        Engine::ScopedRuntime other;
        // The two runtimes disagree about the network on purpose. With no source file set, an
        // online fetch would succeed, so the Failure below proves that the first runtime's network
        // was asked.
        Engine::Host::ForceOnline(true);
        ASSERT_TRUE(service.RunHeldWork(AnalyticsTest::SETTLE_SECONDS));
        EXPECT_EQ(Engine::MainThread::PendingCount(), 0u);
    }
    EXPECT_EQ(service.RemoteConfig().LastFetch(), LastFetchStatus::Failure);
    // The block has ended, so this counts the first runtime's queue again.
    EXPECT_EQ(Engine::MainThread::PendingCount(), 1u);
    // The log line reaches the fixture only when the main thread's queue is run.
    Engine::MainThread::RunPending();
    EXPECT_TRUE(Logged("Remote config: the network is offline; the defaults stay"));
}

// Having no path differs from having a path to a missing file, which counts as a failed fetch.
TEST_F(ThreadedRemoteConfigServiceTest, NoFileSetIsASuccessfulFetchWithoutRemoteValues) {
    SetDefaults();
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(LocalRemoteConfig::Current().LastFetch(), LastFetchStatus::Success);
    LocalRemoteConfig::Current().ActivateFetched();
    EXPECT_EQ(LocalRemoteConfig::Current().GetValue("ad_border_stage_clear").AsLong(), 3);
}

// Here the callback itself gets false, unlike the offline and malformed cases, which finish with
// true and show their failure only in LastFetch().
TEST_F(ThreadedRemoteConfigServiceTest, FetchThatDoesNotCompleteReportsIt) {
    LocalRemoteConfig::Current().SetFetchCompletes(false);
    EXPECT_FALSE(Fetch());
    EXPECT_EQ(LocalRemoteConfig::Current().LastFetch(), LastFetchStatus::Failure);
}

TEST_F(ThreadedRemoteConfigServiceTest, OnlyDeveloperModeRereadsTheFileAfterASuccessfulFetch) {
    for (bool developerMode : {false, true}) {
        SCOPED_TRACE(developerMode ? "developer mode" : "normal mode");
        // Without a new service, the second pass would start with the values cached by the first.
        Engine::Runtime::Current().Drop<Analytics::LocalAnalytics>();  // a fresh service
        fs::path file = dir / "remote.json";
        // Written anew in each pass, because the pass before left 2 in the file.
        AnalyticsTest::WriteAll(file, R"({"n": 1})");
        LocalRemoteConfig::Current().SetSourcePath(file);
        LocalRemoteConfig::Current().SetSettings({developerMode});
        ASSERT_TRUE(Fetch());
        LocalRemoteConfig::Current().ActivateFetched();
        // The file changes between two successful fetches. Normal mode answers the second from its
        // cache and stays at 1; developer mode reads the file again and gets 2.
        AnalyticsTest::WriteAll(file, R"({"n": 2})");
        ASSERT_TRUE(Fetch());
        LocalRemoteConfig::Current().ActivateFetched();
        EXPECT_EQ(LocalRemoteConfig::Current().GetValue("n").AsLong(), developerMode ? 2 : 1);
    }
}

}  // namespace
