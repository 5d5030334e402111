#pragma once
// Reading screenshots back for the window tests: pixels, and what a region of the image
// looks like (light panel, dark text, how colourful).
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace WindowTest {

struct Png {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    explicit operator bool() const { return px != nullptr; }
    // Pixel at game-area coordinates from the lower-left, like the engine's screen.
    const unsigned char* At(int x, int y) const {
        return px.get() +
               (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                   4;
    }
    // Pixel by fractions of the image, from the top-left (as one reads a screenshot).
    const unsigned char* AtFrac(float fx, float fy) const {
        int x = std::min(w - 1, std::max(0, static_cast<int>(fx * static_cast<float>(w))));
        int y = std::min(h - 1, std::max(0, static_cast<int>(fy * static_cast<float>(h))));
        return px.get() +
               (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    }
};

inline Png LoadPng(const std::string& file) {
    Png p;
    int n = 0;
    stbi_set_flip_vertically_on_load(0);
    p.px.reset(stbi_load(file.c_str(), &p.w, &p.h, &n, 4));
    return p;
}

// Shares of a region (fractions of the image, from the top-left) by kind of pixel.
struct RegionStats {
    double light = 0;  // every channel above 225: panels, white
    double dark = 0;   // luminance below 110: text, outlines
    double green = 0;  // clearly green: the agree and play buttons
    int colours = 0;   // distinct colours at 4 bits per channel
    double mean[3] = {};
};

inline RegionStats Region(const Png& p, float x0, float y0, float x1, float y1) {
    RegionStats s;
    std::set<int> buckets;
    int n = 0;
    const int px0 = static_cast<int>(x0 * p.w), px1 = static_cast<int>(x1 * p.w);
    const int py0 = static_cast<int>(y0 * p.h), py1 = static_cast<int>(y1 * p.h);
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            const unsigned char* c =
                p.px.get() +
                (static_cast<size_t>(y) * static_cast<size_t>(p.w) + static_cast<size_t>(x)) * 4;
            ++n;
            if (c[0] > 225 && c[1] > 225 && c[2] > 225) s.light += 1;
            if (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] < 110) s.dark += 1;
            if (c[1] > c[0] + 40 && c[1] > c[2] + 20) s.green += 1;
            buckets.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
            for (int k = 0; k < 3; ++k) s.mean[k] += c[k];
        }
    if (n > 0) {
        s.light /= n;
        s.dark /= n;
        s.green /= n;
        for (double& m : s.mean) m /= n;
    }
    s.colours = static_cast<int>(buckets.size());
    return s;
}

// Mean absolute difference of two images over a region, 0-255.
inline double Difference(const Png& a, const Png& b, float x0, float y0, float x1, float y1) {
    if (a.w != b.w || a.h != b.h) return 255;
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * a.h); y < static_cast<int>(y1 * a.h); ++y)
        for (int x = static_cast<int>(x0 * a.w); x < static_cast<int>(x1 * a.w); ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(a.w) + static_cast<size_t>(x)) * 4;
            for (int k = 0; k < 3; ++k) sum += std::abs(a.px.get()[i + k] - b.px.get()[i + k]);
            n += 3;
        }
    return n ? sum / n : 0;
}

}  // namespace WindowTest
