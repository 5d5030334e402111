// Cost of one frame of the engine with a few hundred objects and a hundred running
// tweens, and the heap allocations it makes once warmed up.
#include <benchmark/benchmark.h>

#include "engine/core/AllocCounter.h"
#include "engine/core/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"

namespace {

using namespace Engine;

// Turns its object by a fixed 30 * 0.02 = 0.6 per frame, whatever time step the frame is given, so
// the transform keeps changing throughout the run.
struct Spinner : Component {
    float speed = 30;
    void Update() override { GetTransform().Rotate({0, speed * 0.02f, 0}); }
};

// Objects stand on a grid 20 wide: object 45 goes to x 5, z 2. They share one mesh and one
// material. Only the first objects get a tween, so fewer objects than tweens means fewer tweens.
void buildScene(int objects, int tweens) {
    SceneManager::Register(0, "bench", [objects, tweens](Scene&) {
        auto mesh = Mesh::Box({1, 1, 1});
        auto mat = std::make_shared<Material>();
        for (int i = 0; i < objects; ++i) {
            GameObject& o = GameObject::Create("obj_" + std::to_string(i));
            o.GetTransform().SetPosition(
                {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
            o.AddComponent<MeshRenderer>(mesh, mat);
            o.AddComponent<Spinner>();
            if (i < tweens) {
                Tweens::Move(o.GetTransform(),
                             {static_cast<float>(i % 20), 2, static_cast<float>(i / 20)}, 1.5f)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::InOutSine);
            }
        }
        GameObject& fx = GameObject::Create("fx");
        auto& ps = fx.AddComponent<ParticleSystem>();
        ps.maxParticles = 64;
        ps.looping = true;
        ps.rateOverTime = 40;
        ps.playOnAwake = true;
    });
    SceneManager::LoadScene(0);
}

void BM_EngineFrame(benchmark::State& state) {
    ScopedRuntime runtime;
    int objects = static_cast<int>(state.range(0));
    buildScene(objects, 100);
    // 90 frames of 1/45 s make 2 simulated seconds, longer than one 1.5 s tween leg.
    for (int i = 0; i < 90; ++i) GameLoop::Frame(1.0f / 45);  // warm up pools and caches
    // Read after the warm-up, so that building the scene stays out of the count.
    uint64_t allocsBefore = AllocCounter::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        GameLoop::Frame(1.0f / 45);
        ++frames;
    }
    uint64_t allocs = AllocCounter::Allocations() - allocsBefore;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1));
    // The extra one is the particle object. The tween count has to be read before KillAll.
    state.counters["objects"] = static_cast<double>(objects + 1);
    state.counters["tweens"] = static_cast<double>(Tweens::PlayingCount());
    // Tweens and scene go while the runtime, declared first and so destroyed last, still exists.
    Tweens::KillAll();
    SceneManager::UnloadAll();
}
BENCHMARK(BM_EngineFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
