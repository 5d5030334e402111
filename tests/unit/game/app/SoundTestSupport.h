#pragma once
// Shared set-up for the sound, vibration and FPS meter tests: an empty active scene on the
// game's fixed 1/45 s frames, a private resource folder with short silent WAV clips, an
// audio back end that records what starts, and the log and trace lines captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/resources/Resources.h"
#include "game/app/SoundManager.h"

namespace SoundTest {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 45.0f;

// Counts plays per clip without allocating, so it can stay installed in allocation checks.
class RecordingBackend : public Engine::AudioBackend {
  public:
    explicit RecordingBackend(int* playCount) : playCount(playCount) {}
    void OnPlay(Engine::AudioSource&) override { ++*playCount; }
    void OnStop(Engine::AudioSource&) override {}
    void Sync(Engine::AudioSource&) override {}
    void OnDestroy(Engine::AudioSource&) override {}

  private:
    int* playCount;
};

// 16-bit mono silence of `seconds` at 8 kHz.
inline void WriteWav(const fs::path& file, float seconds) {
    fs::create_directories(file.parent_path());
    const uint32_t rate = 8000;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&out](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) out.put('\0');
}

// Lengths of the clips the tests use; "MyCat_missing" has no file.
constexpr float SE_LENGTH = 0.3f;
constexpr float BGM_LENGTH = 2.0f;

class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::SceneManager::Register(0, "test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadScene(0);
        scene = Engine::SceneManager::ActiveScene();

        std::string pattern = (fs::temp_directory_path() / "catroad-sound-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        for (const char* name : {"MyCat_hit", "MyCat_mew", "MyCat_star", "MyCat_clear"})
            WriteWav(dir / "Sound/SE" / (std::string(name) + ".wav"), SE_LENGTH);
        WriteWav(dir / "Sound/Voice/MyCat_voice.wav", SE_LENGTH);
        for (const char* name : {"MyCat_ambient", "MyCat_build", "MyCat_walk"})
            WriteWav(dir / "Sound/BGM" / (std::string(name) + ".wav"), BGM_LENGTH);
        Engine::Resources::SetRoot(dir);
        Engine::AudioBackend::SetCurrent(std::make_unique<RecordingBackend>(&plays));

        Engine::Log::SetFilter(Engine::LogLevel::Info);
        logSink = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        Engine::Trace::SetSink(
            [this](const std::string& line) { traces.push_back(nlohmann::json::parse(line)); });
        // Frame times are 1/45 s from here on, also for a fade's first step.
        Frames(1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    SoundManager& AddSoundManager() {
        return scene->CreateObject("SoundManager").AddComponent<SoundManager>();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::GameLoop::Frame(FRAME);
    }

    int CountLogs(Engine::LogLevel level, std::string_view text) const {
        int n = 0;
        for (const auto& l : logs)
            if (l.level == level && l.text == text) ++n;
        return n;
    }
    std::vector<nlohmann::json> Events(std::string_view ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& t : traces)
            if (t["ev"] == ev) out.push_back(t);
        return out;
    }

    struct LogLine {
        Engine::LogLevel level;
        std::string text;
    };
    Engine::Scene* scene = nullptr;
    fs::path dir;
    int plays = 0;
    std::vector<LogLine> logs;
    std::vector<nlohmann::json> traces;
    int logSink = -1;
    // Last: it tears down first, while the plays and lines it writes to are still there.
    Engine::ScopedRuntime runtime;
};

}  // namespace SoundTest
