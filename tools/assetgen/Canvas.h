#pragma once
// A small RGBA float image with anti-aliased shape filling, enough to paint every
// texture of the game procedurally. Colours are straight (not premultiplied) alpha.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Shapes.h"

namespace AssetGen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Rgba Hex(uint32_t rgb, float alpha = 1) {
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
    }
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Rgba Scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

inline Rgba Lerp(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0})
        : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}

    int Width() const { return w; }
    int Height() const { return h; }
    Rgba& At(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    const Rgba& At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }

    // Source-over blend of `c` with its alpha scaled by `coverage`.
    void Blend(int x, int y, Rgba c, float coverage) {
        float sa = Clamp01(c.a * coverage);
        if (sa <= 0) return;
        Rgba& d = At(x, y);
        float oa = sa + d.a * (1 - sa);
        if (oa <= 0) {
            d = {0, 0, 0, 0};
            return;
        }
        float k = d.a * (1 - sa);
        d.r = (c.r * sa + d.r * k) / oa;
        d.g = (c.g * sa + d.g * k) / oa;
        d.b = (c.b * sa + d.b * k) / oa;
        d.a = oa;
    }

    // Fills the shape whose signed distance (in pixels, negative inside) is `sdf`,
    // anti-aliased over one pixel, inside the clip rectangle [x0, x1) x [y0, y1).
    template <class Sdf>
    void FillShape(Sdf sdf, Rgba c, int x0, int y0, int x1, int y1, float soft = 1.0f) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, w), y1 = std::min(y1, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float d = sdf(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                float cov = Clamp01(0.5f - d / soft);
                if (cov > 0) Blend(x, y, c, cov);
            }
    }
    template <class Sdf>
    void FillShape(Sdf sdf, Rgba c, float soft = 1.0f) {
        FillShape(sdf, c, 0, 0, w, h, soft);
    }

    // Sets every pixel of the clip rectangle to f(x, y) evaluated at the pixel centre.
    template <class F>
    void Paint(F f, int x0, int y0, int x1, int y1) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                At(x, y) = f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    }
    template <class F>
    void Paint(F f) {
        Paint(f, 0, 0, w, h);
    }

    // Gives fully transparent pixels the colour of their opaque neighbours, so linear
    // filtering at shape edges does not pull in a dark fringe.
    void Bleed(int iterations = 4);

    // Writes an 8-bit RGBA PNG; false when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // 8-bit RGBA bytes, row 0 at the top.
    std::vector<uint8_t> Bytes() const;

  private:
    int w, h;
    std::vector<Rgba> px;
};

}  // namespace AssetGen
