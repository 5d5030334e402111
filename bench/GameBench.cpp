// The whole game headless, in-process, as `catroad --headless --autoplay MODE` runs it: boot
// scene, game scene, SDK stand-ins and the bot, on the fixed 1/45 s step. One benchmark
// iteration is one frame; the counters give the median and tail frame cost and the heap
// allocations of frames after the first stage build.
//
// Resources: $CATROAD_RESOURCES, else the "resources" folder next to the binary or its
// parent (the build folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/app/AppServices.h"
#include "game/app/CommandLine.h"
#include "game/play_field/GameSceneManager.h"

namespace {

namespace fs = std::filesystem;
constexpr float STEP = 1.0f / 45.0f;

fs::path resourceRoot() {
    if (const char* env = std::getenv("CATROAD_RESOURCES")) return env;
    std::error_code ec;
    const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& p : {exeDir / "resources", exeDir.parent_path() / "resources"})
        if (fs::is_directory(p, ec)) return p;
    return "resources";
}

// Boots the game as the headless runner does and runs until the game scene stands.
class HeadlessGame {
  public:
    explicit HeadlessGame(const char* autoplay) {
        dataDir = fs::temp_directory_path() / ("catroad-bench-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        AppOptions o;
        o.headless = true;
        o.dataDir = dataDir.string();
        o.autoplay = autoplay;
        o.prefs = {{"userAgree", 1}};
        Engine::Random::InitState(1);
        Engine::Resources::SetRoot(resourceRoot());
        Engine::Host::ForceOnline(true);
        std::string error;
        ok = AppServices::Start(o, error);
        Engine::Input::Install();
        Engine::Physics::Install();
        AppServices::RegisterScenes();
        Engine::SceneManager::LoadScene(0);
        for (int i = 0; i < 45 * 30 && !Manager(); ++i) Frame();
        ok = ok && Manager() != nullptr;
    }
    ~HeadlessGame() {
        AppServices::Stop();
        Engine::SceneManager::UnloadAll();  // while its data folder is still there
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool Ok() const { return ok; }
    void Frame() {
        Engine::GameLoop::Frame(STEP);
        AppServices::AfterFrame();
    }
    GameScene::GameSceneManager* Manager() {
        if (Engine::GameObject* o = Engine::GameObject::Find("GameSceneManager"))
            return o->GetComponent<GameScene::GameSceneManager>();
        return nullptr;
    }

  private:
    Engine::ScopedRuntime runtime;  // made first, gone last: the game's own objects, fresh
    fs::path dataDir;
    bool ok = false;
};

// Frames of autoplay: per-frame cost and allocations, after the first stage stands.
void BM_GameFrameAutoplay(benchmark::State& state, const char* mode) {
    HeadlessGame game(mode);
    if (!game.Ok()) {
        state.SkipWithError("the game scene did not load (resources not found?)");
        return;
    }
    for (int i = 0; i < 45 * 2; ++i) game.Frame();  // past the first build and its effects

    const auto frames = static_cast<size_t>(state.max_iterations);
    std::vector<int64_t> ns;
    ns.reserve(frames);
    uint64_t allocatingFrames = 0;
    int32_t lastStage = game.Manager()->NowStageNo();
    int64_t stagesPlayed = 0;
    const uint64_t allocsBefore = Engine::AllocCounter::Allocations();
    const uint64_t bytesBefore = Engine::AllocCounter::Bytes();
    for (auto _ : state) {
        const uint64_t a = Engine::AllocCounter::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocatingFrames += Engine::AllocCounter::Allocations() != a;
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        if (int32_t s = game.Manager()->NowStageNo(); s != lastStage) {
            ++stagesPlayed;
            lastStage = s;
        }
    }
    const uint64_t allocs = Engine::AllocCounter::Allocations() - allocsBefore;
    const uint64_t bytes = Engine::AllocCounter::Bytes() - bytesBefore;
    const double n = static_cast<double>(std::max<size_t>(ns.size(), 1));

    std::sort(ns.begin(), ns.end());
    auto pct = [&](double p) {
        return ns.empty()
                   ? 0.0
                   : static_cast<double>(ns[std::min(
                         ns.size() - 1, static_cast<size_t>(p * static_cast<double>(ns.size())))]);
    };
    state.counters["median_ns"] = pct(0.5);
    state.counters["p99_ns"] = pct(0.99);
    state.counters["max_ns"] = ns.empty() ? 0.0 : static_cast<double>(ns.back());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / n;
    state.counters["allocating_frames_pct"] = 100.0 * static_cast<double>(allocatingFrames) / n;
    state.counters["stages_cleared"] = static_cast<double>(stagesPlayed);
    state.counters["sim_seconds"] = n * STEP;
}

// Ten simulated minutes each.
constexpr int64_t FRAMES = 45 * 600;
BENCHMARK_CAPTURE(BM_GameFrameAutoplay, perfect, "perfect")
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrameAutoplay, random, "random")
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMicrosecond);

// Frames of waiting on a stage: nothing moves but the scene's idle motion.
void BM_GameFrameWaiting(benchmark::State& state) {
    HeadlessGame game("");
    if (!game.Ok()) {
        state.SkipWithError("the game scene did not load (resources not found?)");
        return;
    }
    for (int i = 0; i < 45 * 3; ++i) game.Frame();
    const uint64_t allocsBefore = Engine::AllocCounter::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Engine::AllocCounter::Allocations() - allocsBefore) /
        static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_GameFrameWaiting)->Iterations(45 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace
