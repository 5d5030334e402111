/*
 * Composes the icon back to front: a vertical sky gradient, a dark backing, the textured plank and
 * finally the cat's portrait. Positions and sizes are mostly fractions of the icon's side, so one
 * layout serves every size. Each layer blends over those before it, so their order decides what
 * covers what.
 */
#include "tools/assetgen/AppIcon.h"

#include "tools/assetgen/CatLooks.h"
#include "tools/assetgen/CatSkinPainter.h"

namespace AssetGen {
namespace {

constexpr uint32_t SKY_TOP = 0x5fb8d8;
constexpr uint32_t SKY_BOTTOM = 0xf6e7c8;

// Bilinear read of `img` at fractions of its size.
Rgba sampleAt(const Canvas& img, float u, float v) {
    float x = Clamp01(u) * static_cast<float>(img.Width() - 1);
    float y = Clamp01(v) * static_cast<float>(img.Height() - 1);
    // Stopping at the last pixel but one keeps x0 + 1 inside the image: at u = 1 the weight ax
    // becomes 1 and the last column is read. The image must be at least 2 x 2.
    int x0 = std::min(static_cast<int>(x), img.Width() - 2);
    int y0 = std::min(static_cast<int>(y), img.Height() - 2);
    float ax = x - static_cast<float>(x0), ay = y - static_cast<float>(y0);
    Rgba top = Lerp(img.At(x0, y0), img.At(x0 + 1, y0), ax);
    Rgba bottom = Lerp(img.At(x0, y0 + 1), img.At(x0 + 1, y0 + 1), ax);
    return Lerp(top, bottom, ay);
}

}  // namespace

Canvas PaintAppIcon(int size, const Canvas& catSkin, const Canvas& road) {
    const float s = static_cast<float>(size);
    Canvas icon(size, size);
    icon.Paint([&](float, float y) {
        return Lerp(Rgba::Hex(SKY_TOP), Rgba::Hex(SKY_BOTTOM), SmoothStep(0, s, y));
    });

    // The road: a plank under the cat, the game's road texture along it.
    const Vec2 plankCentre{s * 0.5f, s * 0.72f};
    const Vec2 plankHalf{s * 0.28f, s * 0.045f};
    icon.FillShape(
        [&](Vec2 p) {
            // Two pixels larger on each side than the plank, this shape stays visible around it as
            // a dark outline.
            return SdRoundRect(p, plankCentre, plankHalf + Vec2{2, 2}, s * 0.02f);
        },
        Rgba::Hex(0x2a2228, 0.85f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float d = SdRoundRect(p, plankCentre, plankHalf, s * 0.02f);
            if (d > 0.5f) continue;
            float u = (p.x - plankCentre.x + plankHalf.x) / (2 * plankHalf.x);
            float v = (p.y - plankCentre.y + plankHalf.y) / (2 * plankHalf.y);
            // u and v are swapped because the road texture runs along its v axis while the plank
            // lies horizontally.
            icon.Blend(x, y, sampleAt(road, v, u).WithAlpha(1), Clamp01(0.5f - d));
        }

    // The cat: the collection's portrait, painted at this size from the same skin.
    const CatLook& look = CatLooks()[0];
    const int portraitSize = static_cast<int>(s * 0.56f);
    const Canvas portrait = PaintCatIcon(look, catSkin, portraitSize);
    const int left = (size - portraitSize) / 2;
    // Puts the portrait's lower edge slightly below the plank's centre, so the cat overlaps the
    // road. At size 512 the portrait is 286 wide, left is 113 and top is 368 - 286 + 10 = 92.
    const int top = static_cast<int>(s * 0.72f) - portraitSize + static_cast<int>(s * 0.02f);
    for (int y = 0; y < portraitSize; ++y)
        for (int x = 0; x < portraitSize; ++x) {
            const Rgba& c = portrait.At(x, y);
            if (c.a > 0 && left + x < size && top + y >= 0 && top + y < size)
                icon.Blend(left + x, top + y, c, 1);
        }
    return icon;
}

}  // namespace AssetGen
