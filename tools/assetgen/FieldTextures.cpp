/*
 * Paints the playing field's textures, mostly by computing a colour per pixel in Canvas::Paint;
 * the just-point markers and the coin are built from layered shapes instead, back to front. Many
 * results are plain grey or white, carrying brightness and alpha but no hue. Textures meant to
 * repeat use whole noise periods or whole sine cycles, so opposite edges meet. Variation comes
 * from the caller's seed, through hash noise or, for the hills, a random generator.
 */
#include "tools/assetgen/FieldTextures.h"

#include <cmath>
#include <numbers>
#include <random>

#include "tools/assetgen/ColorRamps.h"
#include "tools/assetgen/Noise.h"

namespace AssetGen {
namespace {
constexpr float PI = std::numbers::pi_v<float>;

Rgba grey(float v, float a = 1) {
    return {v, v, v, a};
}

// Keys must be non-empty and ascending in t, as Sample() reads the front key and stops at the
// first one not below t. The y coordinate is ignored, so the rows are identical.
Canvas paintRamp(std::span<const ColorRamps::Key> keys) {
    Canvas img(ColorRamps::RAMP_WIDTH, ColorRamps::RAMP_HEIGHT);
    img.Paint([&](float x, float) {
        ColorRamps::Rgb c =
            ColorRamps::Sample(keys, x / static_cast<float>(ColorRamps::RAMP_WIDTH));
        return Rgba{c.r, c.g, c.b, 1};
    });
    return img;
}
}  // namespace

Canvas PaintBlockGradient(bool faceLeft, uint32_t seed) {
    const int n = 128;
    Canvas img(n, n);
    img.Paint([&](float x, float y) {
        float u = x / n, v = y / n;
        // Mirroring u moves the brightest corner to the other side, and the noise flips with it.
        if (faceLeft) u = 1 - u;
        // Light from one corner across the top face, a soft bevel at the rim.
        float light = 1.0f - 0.18f * Clamp01((u + v) * 0.5f);
        float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        light += 0.06f * SmoothStep(0.06f, 0.0f, edge);
        light += 0.025f * (Fbm(u * 8, v * 8, seed, 3, 8, 8) - 0.5f);
        // The lit corner can exceed 1 once the bevel's 0.06 is added to a base near 1, hence the
        // clamp.
        return grey(Clamp01(light));
    });
    return img;
}

Canvas PaintRoad(uint32_t seed) {
    const int w = 64, h = 256, planks = 4, plankPx = h / planks, gapPx = 3, railPx = 5;
    Canvas img(w, h);
    const Rgba wood = Rgba::Hex(0xc8915a), woodDark = Rgba::Hex(0x8a5a32),
               gap = Rgba::Hex(0x5a3a22);
    const Rgba rail = Rgba::Hex(0xa06a3c);
    img.Paint([&](float x, float y) {
        int plank = static_cast<int>(y) / plankPx;
        float local = y - static_cast<float>(plank * plankPx);
        // Side rails run the whole length; their grain wraps with the texture.
        if (x < railPx || x > w - railPx) {
            // 256 rows divided by 16 give 16 noise cells, matching the period h / 16, so the grain
            // at the bottom continues at the top.
            float g = Fbm(x * 0.3f, y / 16.0f, seed + 5, 3, 0, h / 16);
            Rgba c = Lerp(rail, woodDark, 0.35f * g);
            float lip = std::min(x, static_cast<float>(w) - x) / railPx;
            return c.Scaled(0.8f + 0.25f * lip);
        }
        // The gap takes the first 3 rows of a plank. The texture's top and bottom therefore meet
        // at a plank joint, and the plank grain needs no wrapping.
        if (local < gapPx) return gap;
        // Grain runs across the road along each plank; every plank has its own tint.
        float tint = 0.92f + 0.14f * HashUnit(plank, 0, seed);
        // Noise cells are 24 pixels long in x but 3 high, which stretches the grain along the
        // plank. The offset and the changed seed keep planks from repeating one another.
        float grain = Fbm(x / 24.0f + static_cast<float>(plank) * 3.7f, local / 3.0f,
                          seed + static_cast<uint32_t>(plank), 4);
        float rings = 0.5f + 0.5f * std::sin(local * 0.9f + grain * 9.0f);
        Rgba c = Lerp(wood, woodDark, 0.12f + 0.3f * rings * grain).Scaled(tint);
        // Rounded plank edges catch less light.
        float e = std::min(local - gapPx, static_cast<float>(plankPx) - local);
        c = c.Scaled(0.82f + 0.18f * SmoothStep(0.0f, 5.0f, e));
        // Two nails at each end of the plank.
        for (float nx : {railPx + 6.0f, w - railPx - 6.0f}) {
            // One nail per end, at x = 11 and x = 53, halfway down the visible wood at local =
            // 33.5, since the gap takes the first 3 pixels.
            float d = Length(Vec2{x - nx, local - (plankPx + gapPx) * 0.5f});
            if (d < 2.6f)
                c = Lerp(Rgba::Hex(0x4a4a50), Rgba::Hex(0x9a9aa4), Clamp01(1.2f - d / 2.2f));
        }
        return c;
    });
    return img;
}

Canvas PaintRoadGuide() {
    const int w = 32, h = 64;
    Canvas img(w, h, grey(1, 0));
    img.Paint([&](float x, float y) {
        float across = std::abs(x - w * 0.5f) / (w * 0.5f);
        // Shifting y by a quarter puts the dash centre at y = 16 and the middle of the gap at y =
        // 48. The dash's soft end crosses the top edge and carries on at the bottom, so the tile
        // repeats cleanly.
        float dash = std::abs(std::fmod(y + h * 0.25f, static_cast<float>(h)) -
                              h * 0.5f);  // 0 at dash centre
        float a = SmoothStep(1.0f, 0.6f, across) * SmoothStep(h * 0.34f, h * 0.26f, dash);
        return grey(1, a * 0.85f);
    });
    return img;
}

Canvas PaintJustPoint(bool bonus) {
    const int n = 128;
    const Vec2 c{64, 64};
    Canvas img(n, n, grey(1, 0));
    img.FillShape([&](Vec2 p) { return SdCircle(p, c, 60); }, grey(1, bonus ? 0.22f : 0.18f));
    // The absolute distance turns the circle into a band, here from radius 51.5 to 60.5.
    img.FillShape([&](Vec2 p) { return std::abs(SdCircle(p, c, 56)) - 4.5f; }, grey(1, 0.95f));
    if (!bonus) {
        img.FillShape([&](Vec2 p) { return std::abs(SdCircle(p, c, 34)) - 2.5f; }, grey(1, 0.7f));
        img.FillShape([&](Vec2 p) { return SdCircle(p, c, 13); }, grey(1));
    } else {
        // Rays between the rings and a star in the middle: the wider bonus target.
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * PI / 4 + PI / 8;
            // Angle 0 points up because y runs down; side is perpendicular to dir and gives the
            // ray its width.
            Vec2 dir{std::sin(a), -std::cos(a)}, side{-dir.y, dir.x};
            // A triangle with its base at radius 30, clear of the star (24 + 1.5), and its tip at
            // 48, inside the ring's inner edge at 51.5.
            std::vector<Vec2> ray = {c + dir * 30 + side * 5, c + dir * 30 - side * 5,
                                     c + dir * 48};
            img.FillShape([&](Vec2 p) { return SdPolygon(p, ray); }, grey(1, 0.85f));
        }
        auto star = StarPoints(c, 24, 10, 5);
        img.FillShape([&](Vec2 p) { return SdPolygon(p, star) - 1.5f; }, grey(1));
        img.Paint(
            [&](float x, float y) {
                Rgba here = img.At(static_cast<int>(x), static_cast<int>(y));
                float d = Length(Vec2{x, y} - c);
                float glow = 0.25f * SmoothStep(64, 44, d) * SmoothStep(36, 52, d);
                // Taking the larger alpha means the glow never weakens a shape already painted.
                here.a = std::max(here.a, glow);
                return here;
            },
            0, 0, n, n);
    }
    return img;
}

Canvas PaintCoinStar() {
    const int n = 128;
    // 0.45 * 128 = 57.6 pixels. The star mesh maps onto this outline, so the radius and inner
    // ratio must stay the shared constants.
    const float r = COIN_STAR_SPRITE_RADIUS * n;
    const Vec2 c{64, 64};
    Canvas img(n, n, Rgba::Hex(0xf5a623, 0));
    auto outer = StarPoints(c, r, r * COIN_STAR_INNER_RATIO, 5);
    auto sd = [&](Vec2 p) { return SdPolygon(p, outer) - 2.0f; };
    img.FillShape(sd, Rgba::Hex(0xc2700e));
    // Gold body, lighter at the top, with a raised inner star.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Adding 3.5 pulls the edge inwards by that much, which leaves the darker star showing
            // as a rim.
            float d = sd(p) + 3.5f;
            if (d > 0.5f) continue;
            float t = Clamp01((p.y - (c.y - r)) / (2 * r));
            Rgba body = Lerp(Rgba::Hex(0xfff08a), Rgba::Hex(0xf59a1c), t);
            // Coverage ramps over one pixel: d = -0.5 gives 1, 0 gives a half, and 0.5 gives 0,
            // which is why larger distances are skipped above.
            img.Blend(x, y, body, Clamp01(0.5f - d));
        }
    auto inner = StarPoints(c + Vec2{0, 2}, r * 0.55f, r * 0.55f * COIN_STAR_INNER_RATIO, 5);
    img.FillShape([&](Vec2 p) { return SdPolygon(p, inner) - 1.0f; }, Rgba::Hex(0xffd23a, 0.8f));
    img.FillShape(
        [&](Vec2 p) {
            return SdEllipse(p, c + Vec2{-12, -16}, 9, 5, -0.6f);
        },
        Rgba::Hex(0xffffff, 0.75f));
    img.FillShape(
        [&](Vec2 p) {
            return SdCircle(p, c + Vec2{-1, -30}, 2.5f);
        },
        Rgba::Hex(0xffffff, 0.85f));
    img.Bleed(4);
    return img;
}

Canvas PaintPole() {
    // Left half: the post, white with red bands (u around, v along).
    // Top right: the gold ball. Bottom right: the pennant.
    const int n = 64;
    Canvas img(n, n);
    img.Paint([&](float x, float y) {
        if (x < 32) {
            float band = std::fmod(y, 16.0f);
            Rgba c = band < 8 ? Rgba::Hex(0xf7f3ea) : Rgba::Hex(0xe2554f);
            // One full sine cycle around the post, so the shading matches where u = 0 meets u = 1.
            float shade = 0.85f + 0.15f * std::sin(x / 32.0f * 2 * PI);
            return c.Scaled(shade);
        }
        if (y < 32) {
            float d = Length(Vec2{x - 48, y - 16}) / 16.0f;
            // Beyond 16 pixels from the ball's centre the clamp holds the darkest gold, which
            // fills the corners of its square.
            return Lerp(Rgba::Hex(0xfff0a0), Rgba::Hex(0xe09a20), Clamp01(d));
        }
        float stripe = std::abs(y - 48) < 3 ? 1.0f : 0.0f;
        return Lerp(Rgba::Hex(0xff6b5a), Rgba::Hex(0xffe0a0), stripe);
    });
    return img;
}

Canvas PaintBlockRamp() {
    return paintRamp(ColorRamps::BLOCK_KEYS);
}
Canvas PaintBackgroundRamp() {
    return paintRamp(ColorRamps::BACKGROUND_KEYS);
}

Canvas PaintSkyGradient() {
    const int w = 4, h = 256;
    Canvas img(w, h);
    img.Paint([&](float, float y) { return grey(1.0f - 0.2f * SmoothStep(0.0f, 1.0f, y / h)); });
    return img;
}

Canvas PaintHills(bool top, uint32_t seed) {
    const int w = 512, h = 128;
    Canvas img(w, h, grey(1, 0));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> phase(0, 2 * PI), amp(0.6f, 1.0f);
    // Whole cycles across the width, so the row of hills wraps around.
    struct Wave {
        float cycles, amp, phase;
    };
    // Amplitude falls with the cycle count, so broad hills dominate. The sum stays below 0.5 +
    // 0.33 + 0.2 + 0.11, about 1.14, which keeps the ridge inside the image. The trees draw from
    // the same generator afterwards, so adding a wave moves them too.
    std::vector<Wave> waves;
    for (int k : {2, 3, 5, 9})
        waves.push_back({static_cast<float>(k), amp(rng) / static_cast<float>(k), phase(rng)});
    const float base = top ? 0.5f : 0.42f, height = top ? 0.28f : 0.22f;
    const float tone = top ? 0.74f : 0.88f;
    // Not points: x is the tree's position across the image, y its radius in pixels.
    std::vector<Vec2> trees;
    if (top) {
        std::uniform_real_distribution<float> tx(0, static_cast<float>(w));
        std::uniform_real_distribution<float> tr(8, 13);
        for (int i = 0; i < 14; ++i) trees.push_back({tx(rng), tr(rng)});
    }
    // Also valid for x outside the image, where the whole cycles repeat; the shifted tree copies
    // rely on this.
    auto ridge = [&](float x) {
        float v = 0;
        for (const Wave& wv : waves) v += wv.amp * std::sin(2 * PI * wv.cycles * x / w + wv.phase);
        return h * (1 - base - height * v);  // y of the ridge, down from the top
    };
    img.Paint([&](float x, float y) {
        float ry = ridge(x);
        float d = ry - y;  // > 0 above the ridge
        // Round tree tops along the ridge of the nearer hills.
        for (const Vec2& t : trees)
            for (float shift : {-static_cast<float>(w), 0.0f, static_cast<float>(w)}) {
                float tx = t.x + shift;
                // Farther out, the distance to the crown exceeds 2, too much to affect the alpha
                // below. The shifted copies let a crown cut by one side edge continue at the
                // other.
                if (std::abs(x - tx) > t.y + 2) continue;
                // Sunk into the ridge so each bush grows out of the hill.
                float cy = ridge(tx) - t.y * 0.35f;
                // The smaller distance joins crown and hill into a single silhouette.
                d = std::min(d, Length(Vec2{x - tx, y - cy}) - t.y);
            }
        float a = Clamp01(0.5f - d);
        // A lighter rim along the top, darker towards the bottom.
        float shade = tone + 0.06f * SmoothStep(6, 0, -d) - 0.08f * Clamp01((y - ry) / h);
        return grey(Clamp01(shade), a);
    });
    return img;
}

}  // namespace AssetGen
