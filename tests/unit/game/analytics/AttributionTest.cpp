// The attribution client and the game's milestones: which tokens reach the service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/analytics/AppAdjustClient.h"
#include "game/app/MaskSecret.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

using AppNativeSDKClient::AppAdjustClient;
using Attribution::LocalAttribution;
using NativeSDK::AdjustSDK::AdjustClient;

// Holds the awkward entries on purpose: stage 3 is listed twice, stage 4 has an empty token and so
// has the impression event.
constexpr const char* ASSET = R"({
  "AdjustConfig": {
    "AppToken": "testapptoken",
    "LogLevel": "Info",
    "StageClearEventList": [
      { "Stage": 3, "EventToken": "first3" },
      { "Stage": 3, "EventToken": "second" },
      { "Stage": 4, "EventToken": "" },
      { "Stage": 10, "EventToken": "clr010" }
    ],
    "AdImpressionEvent": "",
    "AdCompleteEvent": "adcmpl"
  }
})";

// The client as the runtime starts it: not initialised.
class AttributionTracking : public AnalyticsTest::Fixture {
  protected:
    // Reads the tokens from the trace of the attribution service, not from the client's log, so it
    // shows what arrived and in which order.
    std::vector<std::string> Tracked() const {
        std::vector<std::string> tokens;
        for (const auto& t : traces)
            if (t["ev"] == "attribution") tokens.push_back(t["token"]);
        return tokens;
    }
};

// The same fixture with the client already initialised for production from ASSET.
class AttributionTest : public AttributionTracking {
  protected:
    void SetUp() override {
        AttributionTracking::SetUp();
        // Written before the configuration is read below; the check on the app token stops the
        // setup if the asset was not picked up.
        WriteResource("ApplicationConfig.Production.json", ASSET);
        ASSERT_FALSE(ApplicationConfig::Instance().AdjustConfig.AppToken.empty());
        AdjustClient::Instance().Initialize(&ApplicationConfig::Instance().AdjustConfig, true);
        // Initialising logs a line itself. Both lists are emptied so that a test sees only what
        // its own calls produce.
        logs.clear();
        traces.clear();
    }
};

// The first entry for a stage decides: 3 tracks "first3" and never "second". Empty tokens and
// unlisted stages are skipped without a log line.
TEST_F(AttributionTest, MilestonesTrackTheirConfiguredTokens) {
    struct Case {
        const char* what;
        std::function<void()> milestone;
        std::vector<std::string> tracked;
    };
    const Case cases[] = {
        {"first listed entry wins", [] { AppAdjustClient::TrackStageClearEvent(3); }, {"first3"}},
        {"listed stage", [] { AppAdjustClient::TrackStageClearEvent(10); }, {"clr010"}},
        {"empty token", [] { AppAdjustClient::TrackStageClearEvent(4); }, {}},
        {"unlisted stage", [] { AppAdjustClient::TrackStageClearEvent(5); }, {}},
        {"every clear again",
         [] {
             // Clears are not remembered, so the same stage tracks its token each time.
             AppAdjustClient::TrackStageClearEvent(10);
             AppAdjustClient::TrackStageClearEvent(10);
         },
         {"clr010", "clr010"}},
        {"empty impression token", [] { AppAdjustClient::TrackAdImpressionEvent(); }, {}},
        {"completion", [] { AppAdjustClient::TrackAdCompleteEvent(); }, {"adcmpl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        traces.clear();
        c.milestone();
        EXPECT_EQ(Tracked(), c.tracked);
        // One call line per tracked token; a skipped milestone writes nothing.
        EXPECT_EQ(logs.size(), c.tracked.size());
    }
}

TEST_F(AttributionTest, RecordsGoToTheDataDirInProduction) {
    AppAdjustClient::TrackStageClearEvent(10);
    auto records = AnalyticsTest::ReadJsonLines(dataDir / "attribution.jsonl");
    // Two records for one event: the start record comes from the initialisation in SetUp.
    // TrackedCount leaves it out and stays at 1.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["type"], "start");
    EXPECT_EQ(records[0]["environment"], "production");
    EXPECT_EQ(records[1]["token"], "clr010");
    EXPECT_EQ(LocalAttribution::TrackedCount(), 1);
    EXPECT_EQ(LocalAttribution::CurrentEnvironment(), Attribution::Environment::Production);
}

TEST_F(AttributionTest, CallLinesMaskTokens) {
    AppAdjustClient::TrackStageClearEvent(10);
    // Dropping the first client makes Instance build a new one. Its Initialize line then lands in
    // the logs, where the first one was cleared away by SetUp.
    Engine::Runtime::Current().Drop<AdjustClient>();  // a second client, not for production
    AdjustClient::Instance().Initialize(&ApplicationConfig::Instance().AdjustConfig, false);
    for (const std::string& l : logs) {
        SCOPED_TRACE(l);
        // No log line may hold a token in full, whether it was tracked or only sits in the
        // configuration that gets printed.
        for (const char* secret : {"testapptoken", "clr010", "first3", "adcmpl"})
            EXPECT_EQ(l.find(secret), std::string::npos);
    }
    // These prove that the lines were written at all; with empty logs the loop above would pass
    // without checking anything.
    EXPECT_TRUE(LoggedContaining("AdjustClient.TrackEvent("));
    EXPECT_TRUE(LoggedContaining("AdjustClient.Initialize(AppAdjustClientConfig("));
    EXPECT_TRUE(LoggedContaining(", False)"));
}

// Runs on the fixture that does not initialise. The calls are still logged, with a null token
// written as "null", but none reaches the service.
TEST_F(AttributionTracking, BeforeInitializeNothingIsTracked) {
    AdjustClient::Instance().TrackEvent("clr010");
    AdjustClient::Instance().TrackEvent(nullptr);
    EXPECT_TRUE(Tracked().empty());
    EXPECT_EQ(LocalAttribution::TrackedCount(), 0);
    EXPECT_TRUE(LoggedContaining("AdjustClient.TrackEvent(null)"));
}

TEST(LocalAttributionTest, EmptyAppTokenIsRefusedAndSuppressNeedsPermission) {
    // These plain tests have no fixture, so the runtime is set up here for the length of the test.
    Engine::ScopedRuntime runtime;
    Attribution::AttributionConfig empty("", Attribution::Environment::Sandbox, true);
    // An empty app token leaves the service not started, and this refused attempt does not block
    // the valid start further down.
    LocalAttribution::Start(empty);
    EXPECT_FALSE(LocalAttribution::IsStarted());

    // The last argument is the permission to suppress logging. Without it a request for Suppress
    // ends up as Assert; with it, Suppress is kept.
    Attribution::AttributionConfig quiet("abc", Attribution::Environment::Sandbox, false);
    quiet.SetLogLevel(Attribution::LogLevel::Suppress);
    EXPECT_EQ(quiet.GetLogLevel(), Attribution::LogLevel::Assert);
    Attribution::AttributionConfig allowed("abc", Attribution::Environment::Sandbox, true);
    allowed.SetLogLevel(Attribution::LogLevel::Suppress);
    EXPECT_EQ(allowed.GetLogLevel(), Attribution::LogLevel::Suppress);
    LocalAttribution::Start(allowed);
    EXPECT_TRUE(LocalAttribution::IsStarted());
    EXPECT_EQ(LocalAttribution::CurrentEnvironment(), Attribution::Environment::Sandbox);
}

// The characters shown at each end are the length divided by 8, rounded down. 6 gives 0, so all is
// masked; 12 gives 1 at each end around 10 stars; 32 gives 4 around 24. The stars keep the length
// of the input, and an empty one is named as such.
TEST(MaskSecretTest, ShowsAtMostAnEighthAtEachEnd) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", "<empty>"},
        {"clr010", "******"},
        {"localcatroad", "l**********d"},
        {"0123456789abcdef0123456789abcdef", "0123************************cdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MaskSecret(c.in), c.out);
    }
}

}  // namespace
