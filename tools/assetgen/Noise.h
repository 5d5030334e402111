#pragma once
// Hash-based value noise that can wrap with a period, so textures tile without seams.
#include <cmath>
#include <cstdint>

namespace AssetGen {

inline uint32_t Hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed ^ 0x9e3779b9u;
    h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h *= 0x27d4eb2fu;
    h ^= h >> 15;
    h *= 0x165667b1u;
    h ^= h >> 13;
    return h;
}

inline float HashUnit(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(Hash3(x, y, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

inline int32_t WrapInt(int32_t v, int32_t period) {
    if (period <= 0) return v;
    int32_t m = v % period;
    return m < 0 ? m + period : m;
}

// Smooth value noise in [0, 1]; lattice cell = 1 unit; periods of 0 mean no wrap.
inline float ValueNoise(float x, float y, uint32_t seed, int32_t periodX = 0, int32_t periodY = 0) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](int32_t dx, int32_t dy) {
        return HashUnit(WrapInt(ix + dx, periodX), WrapInt(iy + dy, periodY), seed);
    };
    float a = v(0, 0) + (v(1, 0) - v(0, 0)) * tx;
    float b = v(0, 1) + (v(1, 1) - v(0, 1)) * tx;
    return a + (b - a) * ty;
}

// Fractal sum of octaves, in [0, 1]; each octave doubles the frequency and the period.
inline float Fbm(float x, float y, uint32_t seed, int octaves, int32_t periodX = 0,
                 int32_t periodY = 0) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 7919u, periodX, periodY);
        norm += amp;
        x *= 2, y *= 2;
        periodX *= 2, periodY *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace AssetGen
