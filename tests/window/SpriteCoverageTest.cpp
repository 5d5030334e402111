// Sprite crops: outside its rectangles no linear sample of the mip levels a crop is for may
// read a texel with alpha, the rectangles never overlap (a pixel blended twice would
// change), and a crop leaves out what is transparent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/windowed/MipChain.h"
#include "engine/platform/windowed/SpriteCoverage.h"

using Engine::SpriteCoverage;
using Engine::UvRect;

namespace {

// Synthetic pictures, given as alpha functions, are painted to RGBA and handed to
// SpriteCoverage::Of, and the rectangles it returns are checked against a brute-force model of
// texture sampling. For that model mipChain builds the levels with the engine's own shrinking, and
// readsAlpha looks at the four texels a sample touches. inside and area then tell where the
// rectangles lie and how much of the quad they take. The later tests check the choice between one
// rectangle and several, and the level a drawn size calls for.
struct Image {
    std::string name;
    int w, h;
    std::function<uint8_t(int x, int y)> alpha;
};

// The colour stays white throughout and only the fourth byte of each texel varies, as the crops
// are judged by alpha alone.
std::vector<uint8_t> paint(const Image& img) {
    std::vector<uint8_t> rgba(static_cast<size_t>(img.w) * img.h * 4, 255);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            rgba[(static_cast<size_t>(y) * img.w + x) * 4 + 3] = img.alpha(x, y);
    return rgba;
}

struct Level {
    int w, h;
    std::vector<uint8_t> rgba;
};

std::vector<Level> mipChain(const Image& img) {
    std::vector<Level> levels{{img.w, img.h, paint(img)}};
    while (levels.size() < SpriteCoverage::LEVELS) {
        // A reference into the vector, which push_back may move, so it must not be used after the
        // push at the end of the loop.
        const Level& up = levels.back();
        Level next{Engine::NextMipSide(up.w), Engine::NextMipSide(up.h), {}};
        next.rgba.resize(static_cast<size_t>(next.w) * next.h * 4);
        Engine::ShrinkRgba(up.rgba.data(), up.w, up.h, next.rgba.data(), next.w, next.h);
        levels.push_back(std::move(next));
    }
    return levels;
}

// Whether a bilinear sample at (u, v), edges clamped, reads a texel with alpha.
bool readsAlpha(const Level& l, float u, float v) {
    // Texel centres lie at half units, hence the shift: with 64 texels, u = 0.5 gives fx = 31.5
    // and so texels 31 and 32. Exactly on a centre the second texel has no weight but is still
    // counted, which errs on the strict side.
    const float fx = u * static_cast<float>(l.w) - 0.5f, fy = v * static_cast<float>(l.h) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    for (int y : {y0, y0 + 1})
        for (int x : {x0, x0 + 1}) {
            // Near the left edge x0 is -1 and both columns become texel 0, as with clamp-to-edge
            // sampling.
            const int cx = std::clamp(x, 0, l.w - 1), cy = std::clamp(y, 0, l.h - 1);
            if (l.rgba[(static_cast<size_t>(cy) * l.w + cx) * 4 + 3] != 0) return true;
        }
    return false;
}

// Edges belong to the rectangle, so a point on a border shared by two counts as covered.
bool inside(std::span<const UvRect> rects, float u, float v) {
    for (const UvRect& r : rects)
        if (u >= r.u0 && u <= r.u1 && v >= r.v0 && v <= r.v1) return true;
    return false;
}

// A share of the quad, 1 being all of it. It is a plain sum, so it equals the covered area only
// because the rectangles do not overlap.
float area(std::span<const UvRect> rects) {
    float a = 0;
    for (const UvRect& r : rects) a += (r.u1 - r.u0) * (r.v1 - r.v0);
    return a;
}

// Built once and kept, so pointers to its entries stay valid. Tests find pictures by name, but the
// ring is also taken by position and must stay first, at 128 by 128.
const std::vector<Image>& images() {
    auto radius = [](int x, int y, int n) {
        const float c = static_cast<float>(n) * 0.5f;
        return std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
    };
    static const std::vector<Image> all = {
        {"ring", 128, 128,
         [=](int x, int y) {
             // Inside the band alpha runs from 35 to 63, never 0, so the hole and the corners are
             // the only transparent parts.
             const float d = radius(x, y, 128);
             return static_cast<uint8_t>(d > 34 && d < 63 ? 1 + static_cast<int>(d) % 200 : 0);
         }},
        {"soft dot", 64, 64,
         [=](int x, int y) {
             // Alpha falls from 250 near the centre to 16 just inside radius 30, then drops to 0.
             const float d = radius(x, y, 64);
             return static_cast<uint8_t>(d < 30 ? 255 - static_cast<int>(d * 8) : 0);
         }},
        {"one texel in a corner", 64, 64, [](int x, int y) { return uint8_t{x == 63 && y == 0}; }},
        {"one faint texel in the middle", 32, 32,
         [](int x, int y) { return uint8_t{x == 17 && y == 12}; }},
        {"streak, 4:1", 128, 32,
         [](int x, int y) {
             // A wedge about the line between rows 15 and 16: its half height grows from 3 texels
             // at t = 0.1 to 11.5 at t = 0.95.
             const float t = static_cast<float>(x) / 128.0f, dy = static_cast<float>(y) - 15.5f;
             return static_cast<uint8_t>(t > 0.1f && t < 0.95f && std::abs(dy) < 2 + 10 * t ? 90
                                                                                            : 0);
         }},
        {"two blobs with a gap", 64, 64,
         [](int x, int y) {
             // Columns 12 to 50 are empty, a gap wide enough to be worth two rectangles.
             return static_cast<uint8_t>((x < 12 || x > 50) && y > 20 && y < 40 ? 200 : 0);
         }},
        {"opaque", 16, 16, [](int, int) { return uint8_t{255}; }},
    };
    return all;
}

TEST(SpriteCoverage, NoSampleOutsideTheCropReadsATexelWithAlpha) {
    for (const Image& img : images()) {
        SCOPED_TRACE(img.name);
        const std::vector<uint8_t> rgba = paint(img);
        const SpriteCoverage cover = SpriteCoverage::Of(img.w, img.h, rgba.data());
        const std::vector<Level> levels = mipChain(img);
        for (int maxLevel = 0; maxLevel < SpriteCoverage::LEVELS; ++maxLevel) {
            SCOPED_TRACE(maxLevel);
            const std::span<const UvRect> rects = cover.Rects(maxLevel);
            // Eight samples across each texel of level 0, off its centre and edges.
            const int su = img.w * 8, sv = img.h * 8;
            // Counted and checked once per level, as a bad crop could otherwise report up to a
            // million failures for a 128 by 128 picture.
            int missed = 0;
            for (int j = 0; j < sv; ++j)
                for (int i = 0; i < su; ++i) {
                    const float u = (static_cast<float>(i) + 0.37f) / static_cast<float>(su);
                    const float v = (static_cast<float>(j) + 0.61f) / static_cast<float>(sv);
                    if (inside(rects, u, v)) continue;
                    // A crop for maxLevel must also serve the finer levels, so all from 0 up are
                    // sampled.
                    for (int k = 0; k <= maxLevel; ++k)
                        if (readsAlpha(levels[static_cast<size_t>(k)], u, v)) ++missed;
                }
            EXPECT_EQ(missed, 0);
            // Rectangles within the quad, none on another: each pixel is blended once.
            for (size_t a = 0; a < rects.size(); ++a) {
                EXPECT_TRUE(rects[a].u0 >= 0 && rects[a].u1 <= 1 && rects[a].v0 >= 0 &&
                            rects[a].v1 <= 1 && rects[a].u0 < rects[a].u1 &&
                            rects[a].v0 < rects[a].v1);
                for (size_t b = a + 1; b < rects.size(); ++b) {
                    // Negative when the two lie apart and 0 when they share an edge, which is
                    // allowed; only a positive width and height together make an overlap.
                    const float w =
                        std::min(rects[a].u1, rects[b].u1) - std::max(rects[a].u0, rects[b].u0);
                    const float h =
                        std::min(rects[a].v1, rects[b].v1) - std::max(rects[a].v0, rects[b].v0);
                    EXPECT_FALSE(w > 0 && h > 0) << a << " overlaps " << b;
                }
            }
            EXPECT_LE(rects.size(), SpriteCoverage::MAX_RECTS);
            // The bounds hold the whole crop, so drawing them instead misses nothing either.
            const std::span<const UvRect> bounds = cover.Bounds(maxLevel);
            // Fatal on purpose: the loop below reads bounds[0], which exists only when the crop
            // has a rectangle.
            ASSERT_EQ(bounds.size(), rects.empty() ? 0u : 1u);
            for (const UvRect& r : rects)
                EXPECT_TRUE(r.u0 >= bounds[0].u0 && r.u1 <= bounds[0].u1 && r.v0 >= bounds[0].v0 &&
                            r.v1 <= bounds[0].v1);
        }
        // Coarser levels than the crops know: the whole quad.
        const std::span<const UvRect> whole = cover.Rects(SpriteCoverage::LEVELS);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(area(whole), 1.0f);
    }
}

TEST(SpriteCoverage, CropsLeaveOutTransparentPartsAndGrowWithTheLevels) {
    // Limits for the share of the quad kept at level 0. The ring itself fills about 0.54 of its
    // picture, between 0.4 and 0.75. A lone texel is 1/4096, about 0.00024, so its lower limit
    // merely demands that it is not lost.
    struct Case {
        const char* name;
        float mostAtLevel0, leastAtLevel0;
    };
    // The ring's hole and corners, the dot's corners, a lone texel's neighbourhood.
    for (Case c : {Case{"ring", 0.75f, 0.4f}, Case{"soft dot", 0.95f, 0.6f},
                   Case{"one texel in a corner", 0.02f, 0.0001f}, Case{"opaque", 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        const Image* img = nullptr;
        for (const Image& i : images())
            if (i.name == c.name) img = &i;
        ASSERT_NE(img, nullptr);
        const std::vector<uint8_t> rgba = paint(*img);
        const SpriteCoverage cover = SpriteCoverage::Of(img->w, img->h, rgba.data());
        EXPECT_LE(area(cover.Rects(0)), c.mostAtLevel0);
        EXPECT_GE(area(cover.Rects(0)), c.leastAtLevel0);
        // Equal areas pass, as the opaque picture is already whole at level 0.
        for (int k = 1; k < SpriteCoverage::LEVELS; ++k)
            EXPECT_GE(area(cover.Rects(k)), area(cover.Rects(k - 1))) << k;
    }
    // The ring's centre is left out up close, as its hole is transparent there.
    const std::vector<uint8_t> ring = paint(images()[0]);
    const SpriteCoverage cover = SpriteCoverage::Of(128, 128, ring.data());
    EXPECT_FALSE(inside(cover.Rects(0), 0.5f, 0.5f));

    const std::vector<uint8_t> clear(16 * 16 * 4, 0);
    EXPECT_TRUE(SpriteCoverage::Of(16, 16, clear.data()).Rects(2).empty())
        << "a transparent image draws nothing";
}

TEST(SpriteCoverage, CheapestCoverSplitsOnlyWhereThePixelsLeftOutPayForTheEdges) {
    auto of = [](const char* name) {
        for (const Image& i : images())
            if (i.name == name) return SpriteCoverage::Of(i.w, i.h, paint(i).data());
        return SpriteCoverage();
    };
    struct Case {
        const char* image;
        float pixels;
        size_t parts;  // 0: the crop's own count, more than one
        bool whole;
    };
    // The ring is split at 400 pixels but drawn as one whole quad at 6, where the saving is too
    // small. The corner texel also takes one rectangle at 6, yet a cropped one, since trimming the
    // bounds adds no edges.
    for (Case c : {Case{"ring", 400, 0, false}, Case{"ring", 6, 1, true},
                   Case{"one texel in a corner", 6, 1, false}, Case{"opaque", 300, 1, true},
                   Case{"two blobs with a gap", 400, 0, false}}) {
        SCOPED_TRACE(std::string(c.image) + " at " + std::to_string(c.pixels));
        // Kept in a variable because the span returned below owns nothing and may point into it.
        const SpriteCoverage cover = of(c.image);
        const std::span<const UvRect> got = Engine::CheapestCover(cover, 0, c.pixels);
        if (c.parts)
            EXPECT_EQ(got.size(), c.parts);
        else
            EXPECT_GT(got.size(), 1u);
        // Exact comparison works here, as a rectangle from 0 to 1 both ways gives precisely 1.
        EXPECT_EQ(area(got) == 1.0f, c.whole);
    }
    const std::vector<uint8_t> clear(16 * 16 * 4, 0);
    EXPECT_TRUE(Engine::CheapestCover(SpriteCoverage::Of(16, 16, clear.data()), 1, 50).empty());
}

TEST(SpriteCoverage, MaxLevelIsTheTrilinearPairAndOneToSpare) {
    struct Case {
        int texels;
        float pixels;
        int level;
    };
    // The valid sizes follow floor(log2(texels / pixels)) + 2, not below 0: 128 over 100 gives
    // 0.36, so levels 0 and 1 are blended and 2 is the spare. Zero, negative and NaN sizes have no
    // such ratio and give LEVELS, for which Rects returns the whole quad.
    for (Case c : {Case{128, 1000, 0}, Case{128, 256, 1}, Case{128, 128, 2}, Case{128, 100, 2},
                   Case{128, 64, 3}, Case{128, 16, 5}, Case{64, 0, SpriteCoverage::LEVELS},
                   Case{64, -3, SpriteCoverage::LEVELS}, Case{64, NAN, SpriteCoverage::LEVELS}})
        EXPECT_EQ(Engine::SpriteMaxLevel(c.texels, c.pixels), c.level)
            << c.texels << " " << c.pixels;
}

}  // namespace
