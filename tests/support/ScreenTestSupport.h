#pragma once
// Shared set-up for the HUD, dialog and effect tests: an empty active scene, a clean tween
// pool and clock (a fresh runtime), the game's fixed 1/45 s frames, and the log and trace lines
// captured.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"

namespace ScreenTest {

constexpr float FRAME = 1.0f / 45.0f;

class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::SceneManager::Register(0, "test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene(0);
        scene = Engine::SceneManager::ActiveScene();
        Engine::Random::InitState(11);
        Engine::Physics::Install();
        logSink = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        Engine::Trace::SetSink(
            [this](const std::string& line) { traces.push_back(nlohmann::json::parse(line)); });
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::GameLoop::Frame(FRAME);
    }
    // Whole frames until at least `s` seconds have passed.
    static void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / FRAME - 1e-3f))); }

    int CountLogs(Engine::LogLevel level, std::string_view text) const {
        int n = 0;
        for (const auto& l : logs)
            if (l.level == level && l.text == text) ++n;
        return n;
    }
    // The `dialog` events of one panel, in order.
    std::vector<bool> DialogEvents(std::string_view name) const {
        std::vector<bool> out;
        for (const auto& t : traces)
            if (t["ev"] == "dialog" && t["name"] == name) out.push_back(t["open"].get<bool>());
        return out;
    }
    // The `text` events of one text object, in order.
    std::vector<std::string> TextEvents(std::string_view name) const {
        std::vector<std::string> out;
        for (const auto& t : traces)
            if (t["ev"] == "text" && t["name"] == name) out.push_back(t["text"].get<std::string>());
        return out;
    }

    struct LogLine {
        Engine::LogLevel level;
        std::string text;
    };
    Engine::Scene* scene = nullptr;
    std::vector<LogLine> logs;
    std::vector<nlohmann::json> traces;
    int logSink = -1;
    // Last: it tears down first, while the lines it writes to are still there.
    Engine::ScopedRuntime runtime;
};

}  // namespace ScreenTest
