#pragma once
// Shared set-up for the ad tests: a fresh runtime (so a new ad network, ad client and
// registry), a clean clock and main-thread queue; the network forced online; every log line
// captured.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "game/ads/MoPubClient.h"
#include "game/ads/MoPubInteractionServer.h"
#include "sdk/ad_network/LocalAdNetwork.h"

namespace AdTest {

constexpr float FRAME = 1.0f / 45.0f;
constexpr int SCENE_INDEX = 931;  // well away from the game's own scenes

// One frame of the real clock and the main-thread queue.
inline void Step() {
    Engine::Time::BeginFrame(FRAME);
    Engine::MainThread::RunPending();
}
inline void RunFor(double seconds) {
    for (double t = 0; t < seconds; t += FRAME) Step();
}

class AdFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Host::ForceOnline(true);
        logSink = Engine::Log::AddSink(
            [this](Engine::LogLevel, std::string_view text) { logs.emplace_back(text); });
        Engine::SceneManager::Register(SCENE_INDEX, "AdTest", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene(SCENE_INDEX);
    }
    void TearDown() override {
        Engine::SceneManager::UnloadAll();
        Engine::Log::RemoveSink(logSink);  // the lines go before the runtime that writes them
    }

    bool Logged(std::string_view line) const {
        for (const std::string& l : logs)
            if (l == line) return true;
        return false;
    }
    size_t LogCount(std::string_view line) const {
        size_t n = 0;
        for (const std::string& l : logs)
            if (l == line) ++n;
        return n;
    }

    // Binds the SDK implementation and lets the network finish starting.
    void InitializeSdk(const NativeSDK::MoPubSDK::MoPubClientConfig& config) {
        NativeSDK::MoPubSDK::MoPubClient::Instance().Initialize(&config);
        RunFor(AdNetwork::LocalAdNetwork::Timings().InitSeconds + 0.1);
    }

    Engine::ScopedRuntime runtime;
    std::vector<std::string> logs;
    int logSink = 0;
};

}  // namespace AdTest
