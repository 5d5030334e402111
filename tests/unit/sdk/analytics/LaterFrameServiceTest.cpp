// The analytics service without a thread of its own (the web build's): the client's
// callbacks are the same, they come on the main thread at the start of a later frame,
// after the latency in game real time; stopping drops what is not yet done.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameLoop.h"
#include "engine/core/Time.h"
#include "tests/support/AnalyticsTestSupport.h"

namespace {

using Analytics::LocalAnalytics;
using Analytics::ServiceThread;
using NativeSDK::FirebaseSDK::FirebaseClient;
using NativeSDK::FirebaseSDK::FirebaseClientConfig;
using NativeSDK::FirebaseSDK::IFirebaseClientImpl;

class LaterFrameServiceTest : public AnalyticsTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        LocalAnalytics::Current().SetRunner(ServiceThread::Runner::LaterFrame);
        config.RemoteConfigDefaults = {{"ad_border_stage_clear", int64_t{3}}};
        config.OnComplete = [this](IFirebaseClientImpl&) {
            completions.push_back(std::this_thread::get_id());
        };
        config.OnFail = [this](const std::string& message) { failures.push_back(message); };
    }

    // Runs frames until the client is current; the number of frames it took, or -1.
    int FramesUntilUpToDate(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Engine::GameLoop::Frame(AnalyticsTest::FRAME);
            if (FirebaseClient::Instance().IsUpToDate()) return frame;
        }
        return -1;
    }

    FirebaseClientConfig config;
    std::vector<std::thread::id> completions;
    std::vector<std::string> failures;
};

TEST_F(LaterFrameServiceTest, InitializeCompletesOnTheMainThreadOnALaterFrame) {
    FirebaseClient& client = FirebaseClient::Instance();
    client.Initialize(&config, true);
    // Nothing runs inside Initialize, and there is no thread to wait for.
    EXPECT_FALSE(client.IsReady());
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(LocalAnalytics::Current().WaitForPendingWork(1.0));

    int frames = FramesUntilUpToDate(20);
    ASSERT_GT(frames, 1) << "the dependency check and the fetch take a frame each at least";
    EXPECT_TRUE(client.IsReady());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], std::this_thread::get_id());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(client.GetRemoteConfigValueAsLong("ad_border_stage_clear"), 3);
    EXPECT_TRUE(LocalAnalytics::Current().WaitForPendingWork(0));
    EXPECT_EQ(LocalAnalytics::Current().UserProperty("is_production_build"), "true");
}

TEST_F(LaterFrameServiceTest, LatencyIsCountedInGameRealTime) {
    LocalAnalytics::Current().SetLatency(0.5);
    FirebaseClient::Instance().Initialize(&config, true);
    int frames = FramesUntilUpToDate(400);
    ASSERT_GT(frames, 0);
    // Two steps of half a second each on the 1/45 s frame clock.
    EXPECT_GE(Engine::Time::RealtimeSinceStartup(), 1.0 - 1e-6);
    EXPECT_LE(frames, 2 * 23 + 3);
}

TEST_F(LaterFrameServiceTest, FailuresReachTheSameCallback) {
    LocalAnalytics::Current().SetDependencyStatus(Analytics::DependencyStatus::UnavailableMissing);
    FirebaseClient::Instance().Initialize(&config, true);
    EXPECT_EQ(FramesUntilUpToDate(20), -1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Could not resolve all Firebase dependencies: UnavailableMissing");
    EXPECT_TRUE(completions.empty());
}

TEST_F(LaterFrameServiceTest, StopDropsWorkHandedToTheFrames) {
    FirebaseClient::Instance().Initialize(&config, true);
    LocalAnalytics::Current().Shutdown();
    EXPECT_TRUE(LocalAnalytics::Current().WaitForPendingWork(0));
    EXPECT_EQ(FramesUntilUpToDate(20), -1);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(failures.empty());
}

}  // namespace
