#pragma once
// Shared set-up for the analytics, attribution and configuration tests: a fresh runtime (so
// every SDK stand-in and client as at start), a private data folder, a private resource
// folder, and every log and trace line captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "game/analytics/AdjustClient.h"
#include "game/analytics/FirebaseClient.h"
#include "game/analytics/FirebaseClientImplNull.h"
#include "game/app/ApplicationConfig.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/attribution/LocalAttribution.h"

namespace AnalyticsTest {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 45.0f;
// Generous: the service's thread only has to read a small file.
constexpr double SETTLE_SECONDS = 10.0;

inline fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "catroad-analytics-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

inline void WriteAll(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::vector<std::string> ReadLines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The JSON objects of a JSON Lines file; an unreadable line fails the test.
inline std::vector<nlohmann::json> ReadJsonLines(const fs::path& p) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(p, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        lines.push_back(std::move(j));
    }
    return lines;
}

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Host::ForceOnline(true);  // a fetch must not depend on this machine's network
        dir = MakeTempFolder();
        ASSERT_FALSE(dir.empty());
        dataDir = dir / "data";
        resourceDir = dir / "resources";
        fs::create_directories(resourceDir);
        Engine::Resources::SetRoot(resourceDir);
        Analytics::LocalAnalytics::Current().SetDataDir(dataDir);
        Attribution::LocalAttribution::SetDataDir(dataDir);
        logSink = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view text) {
            logs.emplace_back(text);
            if (level == Engine::LogLevel::Error) errors.emplace_back(text);
        });
        Engine::Trace::SetSink(
            [this](const std::string& line) { traces.push_back(nlohmann::json::parse(line)); });
    }
    void TearDown() override {
        // The service's thread first: nothing it runs may outlive the fixture's folders.
        Analytics::LocalAnalytics::Current().Shutdown();
        // The lines go before the runtime that writes them.
        Engine::Trace::ClearSink();
        Engine::Log::RemoveSink(logSink);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Lets the service's thread finish, then delivers what it handed to the main thread.
    void Settle() {
        ASSERT_TRUE(Analytics::LocalAnalytics::Current().WaitForPendingWork(SETTLE_SECONDS));
        Engine::MainThread::RunPending();
    }

    void WriteResource(std::string_view name, std::string_view text) {
        WriteAll(resourceDir / name, text);
    }

    std::vector<nlohmann::json> Events() { return ReadJsonLines(dataDir / "analytics.jsonl"); }

    bool Logged(std::string_view text) const {
        for (const std::string& l : logs)
            if (l == text) return true;
        return false;
    }
    bool LoggedContaining(std::string_view part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    Engine::ScopedRuntime runtime;
    fs::path dir, dataDir, resourceDir;
    std::vector<std::string> logs, errors;
    std::vector<nlohmann::json> traces;
    int logSink = 0;
};

}  // namespace AnalyticsTest
