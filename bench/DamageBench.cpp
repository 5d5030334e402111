// What working out a frame's damage costs, for a play-sized list of records: the same
// count as last frame (compared place by place) and one more or one fewer (matched in
// order), with a few records changed each frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/platform/windowed/FrameDamage.h"

namespace {

using Engine::FrameDamage;
using Engine::PixelRect;

void describe(FrameDamage& d, int records, uint64_t frame, int extraAt) {
    d.Begin(540, 960, 1);
    for (int i = 0; i < records; ++i) {
        if (i == extraAt) d.Add(0xf1a9, {40, 400, 80, 440});
        const int x = i * 37 % 500, y = i * 53 % 920;
        // Every tenth record moves each frame.
        d.Add(static_cast<uint64_t>(i) * 1000 + (i % 10 == 0 ? frame : 0), {x, y, x + 40, y + 40});
    }
    d.End();
}

// Arg 0: the same count every frame; 1: a record comes and goes every other frame.
void BM_FrameDamage(benchmark::State& state) {
    const int records = 200;
    const bool comesAndGoes = state.range(0) != 0;
    FrameDamage d;
    uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        describe(d, records, frame, comesAndGoes && frame % 2 ? records / 2 : -1);
        benchmark::DoNotOptimize(d.Regions().data());
    }
    state.SetLabel(comesAndGoes ? "a record comes or goes" : "same count");
}
BENCHMARK(BM_FrameDamage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
