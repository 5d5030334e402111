// The analytics client over the local service: completion on the service's thread,
// the switch from the stand-by implementation, failures, and the events it sends.
// Suite names start with "Threaded" so CI runs them under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/GameLoop.h"
#include "game/analytics/FirebaseClientImplAndroid.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Analytics::DependencyStatus;
using Analytics::LocalAnalytics;
using NativeSDK::FirebaseSDK::FirebaseClient;
using NativeSDK::FirebaseSDK::FirebaseClientConfig;
using NativeSDK::FirebaseSDK::IFirebaseClientImpl;
using NativeSDK::FirebaseSDK::RemoteConfigDefaultMap;
using NativeSDK::FirebaseSDK::FirebaseClientImpl::FirebaseClientImplAndroid;
using NativeSDK::FirebaseSDK::FirebaseClientImpl::FirebaseClientImplNull;

// The int64_t wrappers select the integer form of a default, the one GetRemoteConfigValueAsLong()
// is asked for below. With no remote file in play the three keys must read back as 10, 3 and 2.
RemoteConfigDefaultMap gameDefaults() {
    return {{"ad_border_no_interstitial_ads", int64_t{10}},
            {"ad_border_stage_clear", int64_t{3}},
            {"ad_border_continue", int64_t{2}}};
}

// Records what the two handlers report, so that a test can start the client, let it settle and
// then check who completed, how often, and what failed. The completion side is atomic because it
// is written on the service's thread and read from the test's.
class ThreadedFirebaseClientTest : public AnalyticsTest::Fixture {
  protected:
    // Both handlers capture this fixture, so the service has to be done with them before the
    // fixture goes away. The tests call Settle() after Initialize() for that reason as well as for
    // the results.
    FirebaseClientConfig Config() {
        FirebaseClientConfig config;
        config.RemoteConfigDefaults = gameDefaults();
        // Runs on the service's thread, which is handed the client rather than asking the
        // runtime for it.
        FirebaseClient& client = FirebaseClient::Instance();
        // Capturing the local reference by reference binds to the client itself, not to a variable
        // of Config(), so the handler stays valid after Config() has returned.
        config.OnComplete = [this, &client](IFirebaseClientImpl& impl) {
            completedWith.store(&impl);
            // Handlers given by the caller run before the client switches over.
            facadeReadyInsideHandler.store(client.IsReady());
            // Counted last: a thread that sees the new count also sees the pointer and the flag
            // stored before it.
            ++completions;
        };
        config.OnFail = [this](const std::string& message) { failures.push_back(message); };
        return config;
    }

    std::atomic<IFirebaseClientImpl*> completedWith{nullptr};
    // Starts as true so that the expectation of false can pass only if the handler ran and stored
    // what it saw.
    std::atomic<bool> facadeReadyInsideHandler{true};
    std::atomic<int> completions{0};
    std::vector<std::string> failures;  // main thread only
};

TEST_F(ThreadedFirebaseClientTest, BecomesReadyAndUpToDateTogetherOnceTheFetchHasFinished) {
    FirebaseClient& client = FirebaseClient::Instance();
    EXPECT_FALSE(client.IsReady());
    EXPECT_FALSE(client.IsUpToDate());
    // The default for this key is 3, but it has not been handed over yet, so the stand-by answer
    // is 0.
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_stage_clear"), 0);

    FirebaseClientConfig config = Config();
    client.Initialize(&config, true);
    // Completion happens on another thread. Reading flags, counters and values before this call
    // would race with it and could still find the old state.
    Settle();

    EXPECT_TRUE(client.IsReady());
    EXPECT_TRUE(client.IsUpToDate());
    EXPECT_EQ(completions.load(), 1);
    // Null is ruled out first, since a null pointer would also pass the comparison with the
    // stand-by implementation on the next line.
    ASSERT_NE(completedWith.load(), nullptr);
    EXPECT_NE(completedWith.load(), &FirebaseClientImplNull::Instance());
    EXPECT_FALSE(facadeReadyInsideHandler.load());
    EXPECT_TRUE(failures.empty());
    // The defaults reached the service and answer through the client.
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_no_interstitial_ads"), 10);
    // The same call gave 0 before Initialize(), so the answer now comes from the implementation
    // that was switched in.
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_stage_clear"), 3);
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_continue"), 2);
    // The stand-by implementation was never initialised.
    EXPECT_FALSE(FirebaseClientImplNull::Instance().IsReady());
}

// Three kinds of key are covered: one in both places (the file's 7 beats the default 3), one with
// a default alone (2 stays), and one in the file alone ("nyan" is served although no default names
// it).
TEST_F(ThreadedFirebaseClientTest, RemoteValuesOverrideTheDefaults) {
    fs::path file = dir / "remote.json";
    AnalyticsTest::WriteAll(file, R"({"ad_border_stage_clear": 7, "banner_text": "nyan"})");
    // Set before Initialize(), because that call starts the fetch that reads the file.
    Analytics::LocalRemoteConfig::Current().SetSourcePath(file);
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    Settle();
    FirebaseClient& client = FirebaseClient::Instance();
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_stage_clear"), 7);
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_continue"), 2);
    EXPECT_EQ(client.GetRemoteConfigValueAsString("banner_text"), "nyan");
}

// The boot's way of waiting: the main thread runs frames and reads the flags once per
// frame while the service completes on its thread.
TEST_F(ThreadedFirebaseClientTest, FlagsReadEachFrameWhileTheServiceCompletes) {
    // The delay leaves room for frames in which the service has not completed yet; an immediate
    // completion could end the loop before it had observed anything.
    LocalAnalytics::Current().SetLatency(0.02);
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    int frames = 0;
    bool sawReadyWithoutUpToDate = false;
    // The frame limit turns a completion that does not arrive into a failed assertion after the
    // loop instead of a hang.
    while (!FirebaseClient::Instance().IsUpToDate() && frames < 100000) {
        Engine::GameLoop::Frame(AnalyticsTest::FRAME);
        // The order of these two reads matters. If the switch falls between them, the result is
        // not ready but up to date, which is not counted. Read the other way round, the same
        // moment would look like ready without up to date and fail the test wrongly.
        bool ready = FirebaseClient::Instance().IsReady();
        bool upToDate = FirebaseClient::Instance().IsUpToDate();
        if (ready && !upToDate) sawReadyWithoutUpToDate = true;
        ++frames;
        // Offers the processor to the service's thread, which the busy loop could otherwise hold
        // up on a machine with few cores.
        std::this_thread::yield();
    }
    ASSERT_TRUE(FirebaseClient::Instance().IsUpToDate());
    EXPECT_TRUE(FirebaseClient::Instance().IsReady());
    EXPECT_FALSE(sawReadyWithoutUpToDate);
    Settle();
    EXPECT_TRUE(Logged("Firebase Analytics: Set property is_production_build to true"));
}

class ThreadedFirebaseClientBuildTest : public ThreadedFirebaseClientTest,
                                        public ::testing::WithParamInterface<bool> {};

// One flag drives two opposite results. With false, the property is "false", developer mode is on
// and its log line is present; with true, the property is "true" and both the mode and the line
// are absent.
TEST_P(ThreadedFirebaseClientBuildTest, ProductionFlagDecidesUserPropertyAndDeveloperMode) {
    const bool production = GetParam();
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, production);
    Settle();
    const char* text = production ? "true" : "false";
    // A property that was not set has no value and equals neither text, so this also proves that
    // it was set.
    EXPECT_EQ(LocalAnalytics::Current().UserProperty("is_production_build"), text);
    EXPECT_TRUE(
        Logged(std::string("Firebase Analytics: Set property is_production_build to ") + text));
    EXPECT_EQ(Analytics::LocalRemoteConfig::Current().Settings().IsDeveloperMode, !production);
    EXPECT_EQ(Logged("FirebaseRemoteConfig entered to Developer Mode"), !production);
    // The call log writes the flag capitalised, unlike the lower-case text of the user property,
    // so the text above cannot be reused here.
    EXPECT_TRUE(Logged(std::string("FirebaseClient.Initialize(") + config.ToString() + ", " +
                       (production ? "True" : "False") + ")"));
}

INSTANTIATE_TEST_SUITE_P(ThreadedBuilds, ThreadedFirebaseClientBuildTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names replace the plain index in the test's name, so a failing
                             // run shows which build it was.
                             return info.param ? "Production" : "Development";
                         });

TEST_F(ThreadedFirebaseClientTest, UnavailableDependenciesFailAndTheClientStaysOnStandBy) {
    // Has to precede Initialize(), which sets off the dependency check.
    LocalAnalytics::Current().SetDependencyStatus(DependencyStatus::UnavailableMissing);
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    Settle();
    // An assertion rather than an expectation, because indexing an empty vector on the next line
    // would be undefined behaviour.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not resolve all Firebase dependencies: UnavailableMissing");
    EXPECT_FALSE(FirebaseClient::Instance().IsReady());
    EXPECT_FALSE(FirebaseClient::Instance().IsUpToDate());
    EXPECT_EQ(completions.load(), 0);
    // The property is set after the dependency check has passed, so a failed check must leave it
    // without a value.
    EXPECT_FALSE(LocalAnalytics::Current().UserProperty("is_production_build").has_value());
}

// A later failure than the missing dependencies: the check passes and the fetch then stalls. The
// client must stay on stand-by and OnComplete must not run, even though part of the start-up has
// taken effect.
TEST_F(ThreadedFirebaseClientTest, FetchThatDoesNotCompleteKeepsTheClientOnStandBy) {
    Analytics::LocalRemoteConfig::Current().SetFetchCompletes(false);
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    Settle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not fetch remote config");
    // The dependency check did succeed (the property is set), yet the client is not ready.
    EXPECT_EQ(LocalAnalytics::Current().UserProperty("is_production_build"), "true");
    EXPECT_FALSE(FirebaseClient::Instance().IsReady());
    EXPECT_EQ(completions.load(), 0);
}

// Finished without success is not the same as not finished. The source file does not exist, so the
// fetch ends with nothing new, yet the client switches over and answers 3 from the defaults.
TEST_F(ThreadedFirebaseClientTest, FetchWithoutSuccessStillMakesTheClientCurrent) {
    Analytics::LocalRemoteConfig::Current().SetSourcePath(dir / "absent.json");
    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    Settle();
    EXPECT_TRUE(FirebaseClient::Instance().IsReady());
    EXPECT_TRUE(FirebaseClient::Instance().IsUpToDate());
    EXPECT_EQ(FirebaseClient::Instance().GetRemoteConfigValueAsLong("ad_border_stage_clear"), 3);
}

TEST_F(ThreadedFirebaseClientTest, AbsentConfigurationStillSwitchesOver) {
    // A null configuration brings neither handlers nor defaults, so the completion has nobody to
    // call. The log line and the ready flag are what is left to check.
    FirebaseClient::Instance().Initialize(nullptr, true);
    Settle();
    EXPECT_TRUE(Logged("FirebaseClient.Initialize(null, True)"));
    EXPECT_TRUE(FirebaseClient::Instance().IsReady());
}

TEST_F(ThreadedFirebaseClientTest, EventsBeforeTheSwitchAreLoggedButNotSent) {
    FirebaseClient::Instance().LogEventLevelStart("stage.1");
    EXPECT_TRUE(Logged("FirebaseClient.LogEventLevelStart(stage.1)"));
    EXPECT_EQ(LocalAnalytics::Current().EventCount(), 0);
    EXPECT_TRUE(traces.empty());

    FirebaseClientConfig config = Config();
    FirebaseClient::Instance().Initialize(&config, true);
    Settle();
    FirebaseClient::Instance().LogEventLevelStart("stage.2");
    // One and not two: the event for "stage.1" was dropped, not queued for sending after the
    // switch.
    EXPECT_EQ(LocalAnalytics::Current().EventCount(), 1);
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["name"], "level_start");
    EXPECT_EQ(events.back()["params"]["level_name"], "stage.2");
}

// Each operation of the service implementation sends its predefined event with the
// parameters in the given order.
TEST_F(ThreadedFirebaseClientTest, ServiceImplementationSendsPredefinedEvents) {
    // Built directly on the service, without the client, so events go out with no Initialize() and
    // no switch to wait for.
    FirebaseClientImplAndroid impl(LocalAnalytics::Current());
    struct Case {
        const char* what;
        std::function<void()> send;
        const char* event;
        nlohmann::ordered_json params;
    };
    // The post score without a character still sends the key, with an empty string, so its events
    // keep the same three parameters in the same order.
    const Case cases[] = {
        {"level start",
         [&] { impl.LogEventLevelStart("stage.4"); },
         "level_start",
         {{"level_name", "stage.4"}}},
        {"level end",
         [&] { impl.LogEventLevelEnd("stage.4", "cleared"); },
         "level_end",
         {{"level_name", "stage.4"}, {"success", "cleared"}}},
        {"post score",
         [&] { impl.LogEventPostScore(1234, 0, std::string("Tama")); },
         "post_score",
         {{"score", 1234}, {"level", 0}, {"character", "Tama"}}},
        {"post score without character",
         [&] { impl.LogEventPostScore(99, 2, std::nullopt); },
         "post_score",
         {{"score", 99}, {"level", 2}, {"character", ""}}},
        {"earn",
         [&] { impl.LogEventEarnVirtualCurrency("Star", 5); },
         "earn_virtual_currency",
         {{"virtual_currency_name", "Star"}, {"value", 5}}},
        {"spend",
         [&] { impl.LogEventSpendVirtualCurrency("advertise", "AdImpression", 1); },
         "spend_virtual_currency",
         {{"item_name", "advertise"}, {"virtual_currency_name", "AdImpression"}, {"value", 1}}},
        {"select",
         [&] { impl.LogEventSelectContent("equipped_cat", "Mike"); },
         "select_content",
         {{"content_type", "equipped_cat"}, {"item_id", "Mike"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Traces are cleared for each case so that the count of one below belongs to this call.
        // The event file keeps growing, which is why its last line is the one examined.
        traces.clear();
        c.send();
        auto lines = AnalyticsTest::ReadLines(dataDir / "analytics.jsonl");
        ASSERT_FALSE(lines.empty());
        // Parsed keeping the key order, which is the sending order.
        auto last = nlohmann::ordered_json::parse(lines.back());
        EXPECT_EQ(last["type"], "event");
        EXPECT_EQ(last["name"], c.event);
        // Both sides are ordered_json, whose equality depends on key order, so swapped parameters
        // fail here.
        EXPECT_EQ(last["params"], c.params);
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0]["ev"], "analytics");
        EXPECT_EQ(traces[0]["name"], c.event);
        // Converted to plain json, which sorts its keys, to match the type of the trace. This line
        // compares names and values but not their order.
        EXPECT_EQ(traces[0]["params"], nlohmann::json(c.params));
    }
}

}  // namespace
