/*
 * Builds the icon by painting shapes back to front onto one canvas, so the order of the fills
 * decides what covers what. Positions and lengths are fractions of the icon's side, scaled to
 * pixels just before use, which keeps the proportions equal at every size. Each shape is a
 * distance function handed to FillShape with a colour. The sky is painted on a canvas of its own
 * and then copied in under a rounded mask.
 */
#include "tools/icongen/IconPainter.h"

#include <vector>

namespace IconGen {
using AssetGen::Canvas;
using AssetGen::Rgba;
using AssetGen::Vec2;

Canvas PaintIcon(int size) {
    const float s = static_cast<float>(size);
    // Maps fractions of the side to pixels: at size 64, at(0.5f, 0.8f) gives (32, 51.2).
    auto at = [s](float x, float y) { return Vec2{x * s, y * s}; };
    Canvas c(size, size);
    // Below 32 px the edges soften less and the small features go: they would only blur.
    const bool small = size < 32;

    // Sky: a rounded square, light at the top.
    const Rgba skyTop = Rgba::Hex(0x8FD3F4), skyBottom = Rgba::Hex(0xFCE3B0);
    Canvas sky(size, size);
    sky.Paint([&](float, float y) { return AssetGen::Lerp(skyTop, skyBottom, y / s); });
    const float corner = 0.2f * s;
    // White is only a placeholder here. This fill sets the alpha of the rounded outline, and the
    // loop below replaces the colour.
    c.FillShape(
        [&](Vec2 p) { return AssetGen::SdRoundRect(p, at(0.5f, 0.5f), at(0.5f, 0.5f), corner); },
        Rgba::Hex(0xFFFFFF));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba& d = c.At(x, y);
            // The copy from the sky overwrites alpha too, so the mask's value is saved first and
            // put back after. Without this the corners would lose their rounding.
            const float a = d.a;
            d = sky.At(x, y);
            d.a = a;
        }

    // The block the cat stands on, with a lighter top face.
    c.FillShape(
        [&](Vec2 p) { return AssetGen::SdRoundRect(p, at(0.5f, 0.8f), at(0.3f, 0.1f), 0.04f * s); },
        Rgba::Hex(0x3F6FD8));
    c.FillShape(
        [&](Vec2 p) {
            return AssetGen::SdRoundRect(p, at(0.5f, 0.73f), at(0.3f, 0.035f), 0.03f * s);
        },
        Rgba::Hex(0x7FA6F0));

    // The cat's head: ears, face, eyes, nose.
    const Rgba fur = Rgba::Hex(0xF29B4B), ink = Rgba::Hex(0x3A2A20);
    // The two base corners lie inside the face ellipse, which is filled later in the same fur
    // colour, so no seam shows and only the tip stands out. The right ear mirrors each x to 1 - x.
    const std::vector<Vec2> leftEar{at(0.27f, 0.47f), at(0.3f, 0.2f), at(0.46f, 0.33f)};
    const std::vector<Vec2> rightEar{at(0.73f, 0.47f), at(0.7f, 0.2f), at(0.54f, 0.33f)};
    c.FillShape([&](Vec2 p) { return AssetGen::SdPolygon(p, leftEar); }, fur);
    c.FillShape([&](Vec2 p) { return AssetGen::SdPolygon(p, rightEar); }, fur);
    c.FillShape([&](Vec2 p) { return AssetGen::SdEllipse(p, at(0.5f, 0.5f), 0.25f * s, 0.2f * s); },
                fur);
    if (!small) {
        const Rgba innerEar = Rgba::Hex(0xF7C6B5);
        const std::vector<Vec2> li{at(0.31f, 0.4f), at(0.32f, 0.26f), at(0.41f, 0.34f)};
        const std::vector<Vec2> ri{at(0.69f, 0.4f), at(0.68f, 0.26f), at(0.59f, 0.34f)};
        c.FillShape([&](Vec2 p) { return AssetGen::SdPolygon(p, li); }, innerEar);
        c.FillShape([&](Vec2 p) { return AssetGen::SdPolygon(p, ri); }, innerEar);
    }
    // Small icons get larger eyes in proportion: at 16 px the radius is 0.72 px instead of about
    // 0.51.
    const float eye = (small ? 0.045f : 0.032f) * s;
    c.FillShape([&](Vec2 p) { return AssetGen::SdEllipse(p, at(0.41f, 0.48f), eye, eye * 1.3f); },
                ink);
    c.FillShape([&](Vec2 p) { return AssetGen::SdEllipse(p, at(0.59f, 0.48f), eye, eye * 1.3f); },
                ink);
    if (!small) {
        c.FillShape([&](Vec2 p) { return AssetGen::SdCircle(p, at(0.5f, 0.56f), 0.022f * s); },
                    Rgba::Hex(0xE4657A));
        // Two whiskers a side, both starting at height 0.57. The doubled dy ends them at 0.54 and
        // 0.61, so they fan out.
        for (float side : {-1.0f, 1.0f})
            for (float dy : {-0.015f, 0.02f})
                c.FillShape(
                    [&](Vec2 p) {
                        return AssetGen::SdSegment(p, at(0.5f + side * 0.1f, 0.57f),
                                                   at(0.5f + side * 0.27f, 0.57f + dy * 2),
                                                   0.006f * s);
                    },
                    ink.WithAlpha(0.7f));
    }
    return c;
}

}  // namespace IconGen
