#pragma once
// Colour ramps for the "_Target" material value (0 - 1). A shader samples the ramp
// texture at u = _Target (clamped, linear filtering); code without a texture can call
// Sample() with the same keys. Colours are sRGB.
//
// BLOCK ("Ramp/BlockRamp", 256 x 4): blocks, just-point markers and poles. 0 is the
// warm white of the block sides and of unlit markers; each block tone of the stage
// colour table (0.07 ... 1) has its own hue, chosen against the background tone it is
// paired with.
// BACKGROUND ("Ramp/BackgroundRamp", 256 x 4): the backdrop, one pastel scheme per
// background tone (0, 0.2, 0.3, 0.4, 0.51, 0.63, 0.8) and a night scheme at 1.
#include <cstdint>
#include <span>

namespace AssetGen::ColorRamps {

struct Key {
    float t;
    uint32_t rgb;
};

struct Rgb {
    float r, g, b;
};

inline constexpr Key BLOCK_KEYS[] = {
    {0.00f, 0xf7f3ea}, {0.03f, 0xf7f3ea},  // block sides, unlit markers
    {0.07f, 0xf2c14e},                     // gold on the night backdrop
    {0.15f, 0xd8413f}, {0.20f, 0xc2428f},  // cherry, magenta on pink
    {0.30f, 0xa24fb8}, {0.35f, 0x7a52c7},  // purple, violet on lavender
    {0.40f, 0x5560c8}, {0.45f, 0x3a78c9},  // indigo, blue on sky
    {0.55f, 0x2f8fb5}, {0.60f, 0x2f9e9a},  // cerulean, teal on mint
    {0.65f, 0x3f9f6f}, {0.70f, 0x5fa548},  // jade, green on lime
    {0.78f, 0xd99a22}, {0.84f, 0xe07b39},  // mustard, orange on cream
    {0.90f, 0xef7358}, {1.00f, 0xe55a7b},  // coral, rose on peach
};

inline constexpr Key BACKGROUND_KEYS[] = {
    {0.00f, 0xfbe0d6},  // peach
    {0.20f, 0xfbf0c9},  // cream
    {0.30f, 0xe6f3c8},  // lime
    {0.40f, 0xcdeee6},  // mint
    {0.51f, 0xcfe5f8},  // sky
    {0.63f, 0xe0d8f6},  // lavender
    {0.80f, 0xf6d6ea},  // pink
    {1.00f, 0x23284a},  // night
};

inline constexpr int RAMP_WIDTH = 256;
inline constexpr int RAMP_HEIGHT = 4;

constexpr Rgb ToRgb(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f};
}

// Piecewise-linear colour at t, clamped to the first and last key.
constexpr Rgb Sample(std::span<const Key> keys, float t) {
    if (t <= keys.front().t) return ToRgb(keys.front().rgb);
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            Rgb a = ToRgb(keys[i - 1].rgb), b = ToRgb(keys[i].rgb);
            float k = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
            return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
        }
    }
    return ToRgb(keys.back().rgb);
}

}  // namespace AssetGen::ColorRamps
