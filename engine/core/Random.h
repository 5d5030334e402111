#pragma once
// The game's one random generator. Seeded once at start; every draw goes through it
// so a run is reproducible from its seed.
#include <cstdint>
#include <random>

namespace Engine {

class Random {
  public:
    static void InitState(uint64_t seed);
    // a <= x < b; returns a when b <= a.
    static int Range(int a, int b);
    // a <= x <= b.
    static float Range(float a, float b);
    static float Value();  // 0..1 inclusive
    static std::mt19937_64& Generator();
};

}  // namespace Engine
