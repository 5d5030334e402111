/*
 * Paints small particle sprites from distance functions and Gaussian falloffs. Glows compute their
 * alpha pixel by pixel in Canvas::Paint, through radial() where the shape is round. Solid shapes
 * are laid over one another with FillShape, so the order of those calls decides what ends up on
 * top. The painters take no input and share no state, so they can run in any order. Coloured
 * sprites start from a canvas that already holds one of their own colours at alpha 0.
 */
#include "tools/assetgen/EffectTextures.h"

#include <cmath>

namespace AssetGen {
namespace {
// Stays white even at alpha 0, so filtering across a sprite's edge mixes in no dark colour.
Rgba white(float a) {
    return {1, 1, 1, a};
}

// White sprite whose alpha is f(distance from centre in pixels).
Canvas radial(int n, auto&& alphaAt) {
    Canvas img(n, n, white(0));
    float c = static_cast<float>(n) * 0.5f;
    img.Paint([&](float x, float y) {
        // The clamp lets a falloff exceed 1: ring plus glow in PaintRing() reaches 1.35 at d = 54.
        return white(Clamp01(alphaAt(Length(Vec2{x - c, y - c}))));
    });
    return img;
}
}  // namespace

Canvas PaintSoftDot() {
    // The Gaussian alone would still be about 0.015 at d = 32, so the SmoothStep takes it to zero
    // by the canvas edge.
    return radial(
        64, [](float d) { return std::exp(-d * d / (2 * 11.0f * 11.0f)) * SmoothStep(32, 26, d); });
}

Canvas PaintEffectStar() {
    Canvas img = radial(64, [](float d) { return 0.35f * std::exp(-d * d / (2 * 12.0f * 12.0f)); });
    auto pts = StarPoints({32, 33}, 27, 12, 5);
    // Subtracting 1.5 from the distance grows the star by 1.5 pixels and rounds its tips.
    img.FillShape([&](Vec2 p) { return SdPolygon(p, pts) - 1.5f; }, white(1));
    return img;
}

Canvas PaintSparkle() {
    Canvas img(64, 64, white(0));
    img.Paint([](float x, float y) {
        float dx = std::abs(x - 32), dy = std::abs(y - 32);
        // Two thin crossed flares and a round glow.
        float flare = std::exp(-dy * dy / 3.0f) * SmoothStep(32, 4, dx) +
                      std::exp(-dx * dx / 3.0f) * SmoothStep(32, 4, dy);
        float glow = std::exp(-(dx * dx + dy * dy) / (2 * 6.0f * 6.0f));
        // At the centre both flares and the glow are 1, and their sum of 3 clamps to a solid core.
        return white(Clamp01(flare + glow));
    });
    return img;
}

Canvas PaintRing() {
    return radial(128, [](float d) {
        float ring = std::exp(-(d - 54) * (d - 54) / (2 * 2.5f * 2.5f));
        float glow = 0.35f * std::exp(-(d - 54) * (d - 54) / (2 * 7.0f * 7.0f));
        return (ring + glow) * SmoothStep(64, 61, d);
    });
}

Canvas PaintStreak() {
    Canvas img(128, 32, white(0));
    img.Paint([](float x, float y) {
        float t = x / 128.0f;  // tail on the left, head on the right
        // The streak's Gaussian widens from 1.5 pixels at the tail to 5 at the head.
        float width = 1.5f + 3.5f * t;
        float across = std::exp(-(y - 16) * (y - 16) / (2 * width * width));
        float along = SmoothStep(0.0f, 0.85f, t) * SmoothStep(1.0f, 0.93f, t);
        return white(Clamp01(across * along));
    });
    return img;
}

Canvas PaintFootprint() {
    Canvas img(64, 64, Rgba::Hex(0x4a4046, 0));
    Rgba pad = Rgba::Hex(0x4a4046, 0.8f);
    img.FillShape([](Vec2 p) { return SdEllipse(p, {32, 42}, 13, 11) - 1.5f; }, pad);
    const Vec2 toes[] = {{15, 25}, {25, 16}, {39, 16}, {49, 25}};
    for (Vec2 t : toes) img.FillShape([&](Vec2 p) { return SdEllipse(p, t, 5.5f, 6.5f); }, pad);
    img.Bleed(3);
    return img;
}

Canvas PaintDragonfly() {
    Canvas img(128, 128, Rgba::Hex(0xdff4ff, 0));
    Rgba wing = Rgba::Hex(0xdff4ff, 0.45f), vein = Rgba::Hex(0x9fc8dc, 0.6f);
    struct Wing {
        Vec2 c;
        float rx, ry, angle;
    };
    // Right wings mirror the left ones about x = 64 (34 + 94 = 128) with the angle negated, so
    // change them in pairs.
    const Wing wings[] = {{{34, 44}, 30, 7, -0.18f},
                          {{94, 44}, 30, 7, 0.18f},
                          {{36, 58}, 28, 7, 0.22f},
                          {{92, 58}, 28, 7, -0.22f}};
    for (const Wing& w : wings) {
        img.FillShape([&](Vec2 p) { return SdEllipse(p, w.c, w.rx, w.ry, w.angle); }, wing);
        // The absolute distance less 0.6 leaves an outline about 1.2 pixels wide.
        img.FillShape(
            [&](Vec2 p) { return std::abs(SdEllipse(p, w.c, w.rx, w.ry, w.angle)) - 0.6f; }, vein);
    }
    Rgba body = Rgba::Hex(0x2aa0c8), dark = Rgba::Hex(0x1a4a60);
    img.FillShape([](Vec2 p) { return SdEllipse(p, {64, 50}, 6, 10); }, body);  // thorax
    // Segments sit 7 pixels apart but are 8.4 tall, so they overlap into one tail ending near y =
    // 115.
    for (int i = 0; i < 8; ++i) {
        float y = 62 + static_cast<float>(i) * 7.0f;
        Rgba c = i % 2 == 0 ? body : Lerp(body, dark, 0.5f);
        img.FillShape([&](Vec2 p) { return SdEllipse(p, {64, y}, 3.2f, 4.2f); }, c);
    }
    img.FillShape([](Vec2 p) { return SdEllipse(p, {64, 37}, 6, 4.5f); }, dark);
    for (float side : {-1.0f, 1.0f}) {
        img.FillShape(
            [&](Vec2 p) {
                return SdCircle(p, {64 + side * 5, 35}, 4.2f);
            },
            Rgba::Hex(0x7ad04a));
        img.FillShape(
            [&](Vec2 p) {
                return SdCircle(p, {64 + side * 6, 34}, 1.2f);
            },
            Rgba::Hex(0xffffff));
    }
    img.Bleed(3);
    return img;
}

Canvas PaintConfetti() {
    Canvas img(64, 64, white(0));
    img.FillShape([](Vec2 p) { return SdRoundRect(p, {32, 32}, {22, 12}, 4); }, white(1));
    return img;
}

Canvas PaintShadow() {
    Canvas img(64, 64, Rgba::Hex(0x000000, 0));
    img.Paint([](float x, float y) {
        float d = Length(Vec2{x - 32, y - 32}) / 30.0f;
        // Alpha is 0.55 within 7.5 pixels of the centre and reaches 0 at 30, two pixels short of
        // the edge.
        return Rgba::Hex(0x000000, 0.55f * SmoothStep(1.0f, 0.25f, d));
    });
    return img;
}

}  // namespace AssetGen
