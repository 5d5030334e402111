/*
 * Paints a cat's texture and then a small portrait from it. PaintCatSkin asks Painter for the
 * colours of each uv rectangle, lays eyes, nose, mouth and whiskers over the face, and scatters
 * sparkles last for the Magic pattern. PaintCatIcon draws ears and head as flat shapes and reads
 * their colours back from the skin, so the skin has to be finished first. Most shapes are signed
 * distances, negative inside, which give soft edges. Noise and sparkles take their variation from
 * the seed passed in.
 */
#include "tools/assetgen/CatSkinPainter.h"

#include <cmath>
#include <numbers>
#include <random>

#include "tools/assetgen/CatUvLayout.h"
#include "tools/assetgen/Noise.h"

namespace AssetGen {
namespace {
constexpr float PI = std::numbers::pi_v<float>;
using CatUv::PixelRect;

// Rectangle-relative coordinates (s right, t down) of a pixel centre, matching the uv
// inset the meshes use.
Vec2 rectParams(const PixelRect& r, float x, float y) {
    // Inverse of rectPixel. Pixels in the inset margin come out below 0 or above 1, which
    // paintRect clamps.
    float inset = static_cast<float>(CatUv::UV_INSET_PX);
    return {(x - static_cast<float>(r.x) - inset) / (static_cast<float>(r.w) - 2 * inset),
            (y - static_cast<float>(r.y) - inset) / (static_cast<float>(r.h) - 2 * inset)};
}
Vec2 rectPixel(const PixelRect& r, float s, float t) {
    float inset = static_cast<float>(CatUv::UV_INSET_PX);
    return {static_cast<float>(r.x) + inset + s * (static_cast<float>(r.w) - 2 * inset),
            static_cast<float>(r.y) + inset + t * (static_cast<float>(r.h) - 2 * inset)};
}
// FACE coordinates (x right on the image, y up, both in [-1, 1]) to pixels.
Vec2 facePixel(float fx, float fy) {
    return rectPixel(CatUv::FACE, 0.5f + fx * 0.5f, 0.5f - fy * 0.5f);
}
float facePixelsPerUnit() {
    // One face unit is half the usable width. drawFace applies it to both axes, while y in
    // Painter::head spans the rectangle's height, so features and coat line up only for a square
    // FACE.
    return (static_cast<float>(CatUv::FACE.w) - 2 * CatUv::UV_INSET_PX) * 0.5f;
}

Rgba hex(uint32_t c) {
    return Rgba::Hex(c);
}

// Answers colour queries for each uv rectangle without drawing anything itself. Its methods depend
// only on the look, the seed and the coordinates, so the rectangles can be painted in any order.
// It keeps a reference to the look, which must outlive it.
class Painter {
  public:
    Painter(const CatLook& l, uint32_t s) : look(l), seed(s) {}

    // Fur grain: a little brightness noise so flat colours do not look plastic.
    Rgba grain(Rgba c, float x, float y, int periodX = 0) const {
        // Scales brightness by 0.93 at n = 0 and by 1.05 at n = 1. A non-zero periodX has to equal
        // the noise range covered across the rectangle, so that both edges of a wrapped part
        // match.
        float n = Fbm(x, y, seed + 11, 3, periodX, 0);
        return c.Scaled(0.93f + 0.12f * n);
    }

    // Stripe strength 0-1 for bands at `freq` per unit of `along`, wobbled by `wobble`.
    static float stripes(float along, float wobble, float freq, float width) {
        // The wobble is a fraction of a band period, not an angle. For width 0.42 the ramp runs
        // from v = 0.5 to 0.66, so a little under half of each period is marked.
        float v = 0.5f + 0.5f * std::sin(2 * PI * (along * freq + wobble));
        return SmoothStep(1 - width - 0.08f, 1 - width + 0.08f, v);
    }

    // Blob patches for spotted coats, tiling across the body seam.
    float patches(float s, float t, uint32_t salt, float threshold, int period) const {
        // Multiplying s by the period makes s = 0 and s = 1 land on the same noise. The salt gives
        // each patch colour its own layout.
        float n = Fbm(s * static_cast<float>(period), t * 3.0f, seed + salt, 3, period, 0);
        return SmoothStep(threshold - 0.03f, threshold + 0.03f, n);
    }

    Rgba body(float s, float t) const {
        float theta = (s - 0.5f) * 2 * PI;  // 0 at the spine, +-pi under the belly
        float up = std::cos(theta);
        Rgba fur = hex(look.fur), mark = hex(look.marking), belly = hex(look.belly);
        // The edges run from high to low, so the mix grows as up falls: none above -0.15, full
        // belly colour below -0.65.
        float bellyMix = SmoothStep(-0.15f, -0.65f, up);
        Rgba c = Lerp(fur, belly, bellyMix);
        switch (look.pattern) {
            case CatPattern::Solid:
                c = Lerp(c, fur.Scaled(1.08f), SmoothStep(0.6f, 1.0f, up) * 0.5f);
                break;
            case CatPattern::Tabby: {
                float st = stripes(t, 0.12f * std::sin(theta * 3), 6.5f, 0.42f) *
                           SmoothStep(-0.35f, 0.1f, up);
                float spine = SmoothStep(0.85f, 0.97f, up) * 0.7f;
                // The stronger of band and spine wins, so the blend stays at 0.75 or below instead
                // of adding up.
                c = Lerp(c, mark, std::max(st * 0.75f, spine));
                break;
            }
            case CatPattern::Tiger: {
                // sin(theta * 2.5) is +1 on one side of the belly seam and -1 on the other, so the
                // bands do not meet there. The last factor is zero below up = -0.45, which keeps
                // that out of sight.
                float st = stripes(t, 0.18f * std::sin(theta * 2.5f) + 0.05f * std::sin(theta * 7),
                                   7.5f, 0.36f) *
                           SmoothStep(-0.45f, 0.0f, up);
                c = Lerp(c, mark, st * 0.92f);
                break;
            }
            case CatPattern::Spotted: {
                float p = patches(s, t, 21, 0.6f, 4);
                // A big saddle patch on the back, so every Buti shows its spots.
                float saddle = SmoothStep(
                    0.3f, 0.0f, Length(Vec2{(s - 0.5f) * 2.2f, (t - 0.55f) * 2.4f}) - 0.35f);
                // The saddle is solid up to 0.35 from its centre and gone at 0.65. Both kinds of
                // patch fade out by up = -0.5, leaving the belly plain.
                c = Lerp(c, mark, std::max(p, saddle) * SmoothStep(-0.5f, -0.1f, up));
                break;
            }
            case CatPattern::Hachiware: {
                // The wavy border between fur and belly colour stays within 0.08 of up = -0.05.
                // Adding theta unscaled keeps it continuous across the belly seam.
                float edge = -0.05f + 0.08f * std::sin(t * 9 + theta);
                c = Lerp(belly, fur, SmoothStep(edge - 0.06f, edge + 0.06f, up));
                break;
            }
            case CatPattern::Calico: {
                float orange = patches(s, t, 31, 0.58f, 3);
                // Black uses its own salt and a shifted s, and yields wherever orange already is.
                // s may pass 1 here, which the noise period allows.
                float black = patches(s + 0.37f, t, 37, 0.62f, 3) * (1 - orange);
                float top = SmoothStep(-0.4f, 0.0f, up);
                c = Lerp(c, mark, orange * top);
                c = Lerp(c, hex(look.marking2), black * top);
                break;
            }
            case CatPattern::Points: {
                float dark =
                    SmoothStep(0.75f, 1.0f, t) * 0.45f + SmoothStep(0.6f, 1.0f, up) * 0.12f;
                c = Lerp(c, mark, dark);
                break;
            }
            case CatPattern::Magic: {
                float swirl = 0.5f + 0.5f * std::sin(theta * 2 + t * 9 + 1.5f * std::sin(t * 5));
                c = Lerp(fur, mark, SmoothStep(0.6f, -0.9f, up) * 0.8f + swirl * 0.15f);
                c = Lerp(c, belly, bellyMix * 0.5f);
                break;
            }
        }
        // 24 noise units around the body with a period of 24, so the grain closes at the seam.
        return grain(c, s * 24, t * 12, 24);
    }

    // Head colour at FACE coordinates (front) or HEAD_BACK coordinates (back).
    Rgba head(float fx, float fy, bool back) const {
        Rgba fur = hex(look.fur), mark = hex(look.marking), belly = hex(look.belly);
        float r = Length(Vec2{fx, fy});
        // Muzzle: the lighter patch around the mouth and chin.
        float muzzle =
            back ? 0.0f : SmoothStep(0.42f, 0.3f, Length(Vec2{fx * 0.85f, (fy + 0.32f) * 1.25f}));
        // muzzle is 1 within 0.3 of a point at fy = -0.32 and 0 beyond 0.42, measured in slightly
        // stretched units, and is absent on the back.
        Rgba c = fur;
        switch (look.pattern) {
            case CatPattern::Solid:
                c = Lerp(fur, belly, muzzle * (look.fur == look.belly ? 0.0f : 0.6f));
                if (!back) c = Lerp(c, fur.Scaled(1.1f), SmoothStep(0.2f, 0.9f, fy) * 0.3f);
                break;
            case CatPattern::Tabby:
            case CatPattern::Tiger: {
                bool tiger = look.pattern == CatPattern::Tiger;
                c = Lerp(fur, belly, muzzle * 0.85f);
                float m = 0;
                if (!back) {
                    // The "M" on the forehead: three short upright strokes.
                    for (float x0 : {-0.2f, 0.0f, 0.2f}) {
                        float len = x0 == 0.0f ? 0.3f : 0.22f;
                        float d = SdSegment({fx, fy}, {x0, 0.42f}, {x0 * 1.2f, 0.42f + len},
                                            tiger ? 0.055f : 0.045f);
                        m = std::max(m, SmoothStep(0.02f, -0.02f, d));
                    }
                    // Cheek stripes running out from the eyes.
                    for (float side : {-1.0f, 1.0f})
                        for (float y0 : {-0.05f, -0.22f}) {
                            float d = SdSegment({fx, fy}, {side * 0.62f, y0},
                                                {side * 0.98f, y0 + 0.08f}, 0.04f);
                            m = std::max(m, SmoothStep(0.02f, -0.02f, d));
                        }
                } else {
                    m = stripes(fy * 0.5f + 0.5f, 0.1f * std::sin(fx * 4), 3.5f,
                                tiger ? 0.38f : 0.42f) *
                        SmoothStep(-0.6f, -0.2f, fy);
                }
                c = Lerp(c, mark, m * (tiger ? 0.92f : 0.75f));
                break;
            }
            case CatPattern::Spotted: {
                c = fur;
                // One black patch over the cat's left eye and ear, one on the back of the head.
                float d = back ? SdEllipse({fx, fy}, {-0.2f, 0.3f}, 0.55f, 0.45f)
                               : SdEllipse({fx, fy}, {0.42f, 0.45f}, 0.42f, 0.5f, -0.4f);
                // d is negative inside the patch, so the falling ramp gives 1 there. The back
                // ellipse has the opposite x sign because the face picture is mirrored and the
                // back one is not, which keeps both patches on the cat's left.
                c = Lerp(c, mark, SmoothStep(0.03f, -0.03f, d));
                break;
            }
            case CatPattern::Hachiware: {
                // White inverted V from between the eyes down over the muzzle.
                float white =
                    back ? 0.0f : SmoothStep(0.04f, -0.04f, fy - (0.5f - 1.25f * std::abs(fx)));
                // The wedge has its tip at fy = 0.5 and reaches 0.4 to each side at fy = 0.
                white = std::max(white, muzzle);
                c = Lerp(fur, belly, white);
                break;
            }
            case CatPattern::Calico: {
                c = Lerp(fur, belly, muzzle);
                // Orange lies on the cat's right and black on its left in both pictures, which is
                // why the x signs differ between front and back.
                float orange =
                    back ? SmoothStep(0.05f, -0.05f, SdEllipse({fx, fy}, {0.25f, 0.1f}, 0.7f, 0.8f))
                         : SmoothStep(0.04f, -0.04f,
                                      SdEllipse({fx, fy}, {-0.5f, 0.4f}, 0.5f, 0.55f, 0.3f));
                float black =
                    back
                        ? SmoothStep(0.05f, -0.05f, SdEllipse({fx, fy}, {-0.55f, 0.3f}, 0.4f, 0.6f))
                        : SmoothStep(0.04f, -0.04f,
                                     SdEllipse({fx, fy}, {0.55f, 0.55f}, 0.42f, 0.4f, -0.3f));
                // Orange stops at the muzzle and black stops at both, so the patches do not mix
                // where they overlap.
                c = Lerp(c, mark, orange * (1 - muzzle));
                c = Lerp(c, hex(look.marking2), black * (1 - muzzle) * (1 - orange));
                break;
            }
            case CatPattern::Points: {
                float mask =
                    back ? 0.15f * SmoothStep(0.2f, 1.0f, fy)
                         : SmoothStep(0.75f, 0.25f, Length(Vec2{fx * 1.05f, (fy + 0.18f) * 1.1f}));
                c = Lerp(fur, mark, mask * 0.95f);
                break;
            }
            case CatPattern::Magic: {
                c = Lerp(fur, mark, SmoothStep(0.8f, -0.8f, fy) * 0.6f);
                c = Lerp(c, belly, muzzle * 0.7f);
                break;
            }
        }
        (void)r;
        // The offset of 40 keeps the back from repeating the face's grain.
        return grain(c, fx * 9 + (back ? 40.0f : 0.0f), fy * 9);
    }

    Rgba ear(bool inner, float s, float t) const {
        Rgba outer = hex(look.fur);
        switch (look.pattern) {
            case CatPattern::Spotted:
            case CatPattern::Points:
                outer = hex(look.marking);
                break;
            case CatPattern::Calico:
                outer = hex(look.marking);
                break;
            case CatPattern::Tabby:
            case CatPattern::Tiger:
                outer = Lerp(hex(look.fur), hex(look.marking), 0.35f);
                break;
            default:
                break;
        }
        if (!inner) return grain(outer, s * 6, t * 6);
        // Pink inside, fading to the outer colour at the rim, with a few light tufts.
        float rim = std::abs(s - 0.5f) * 2 - t;  // > 0 outside the triangle
        // The triangle is the one addEar maps, with its tip at (0.5, 0) and its base along t = 1.
        // At t = 0.5 its edges are at s = 0.25 and 0.75, where rim is 0.
        Rgba c = Lerp(hex(look.earInner), outer, SmoothStep(-0.35f, 0.0f, rim));
        float tuft = 0.5f + 0.5f * std::sin(s * 40);
        c = Lerp(c, hex(look.belly), tuft * SmoothStep(0.55f, 0.95f, t) * 0.25f);
        return c;
    }

    Rgba leg(float s, float h) const {
        Rgba fur = hex(look.fur), mark = hex(look.marking), belly = hex(look.belly);
        // The pad starts where addLeg puts its ankle ring, at 1 - PAW_PAD_PX / LEG.h, provided
        // LEG.h equals the literal 60 here; change the two together.
        float pad = SmoothStep(1.0f - static_cast<float>(CatUv::PAW_PAD_PX) / 60.0f - 0.02f,
                               1.0f - static_cast<float>(CatUv::PAW_PAD_PX) / 60.0f + 0.02f, h);
        Rgba c = fur;
        switch (look.pattern) {
            case CatPattern::Tabby:
            case CatPattern::Tiger:
                c = Lerp(fur, mark,
                         stripes(h, 0, 4.0f, 0.4f) * SmoothStep(0.85f, 0.7f, h) *
                             (look.pattern == CatPattern::Tiger ? 0.9f : 0.6f));
                break;
            case CatPattern::Spotted:
            case CatPattern::Calico:
                c = belly;
                break;
            case CatPattern::Hachiware:
                c = Lerp(fur, belly, SmoothStep(0.25f, 0.4f, h));
                break;
            case CatPattern::Points:
                c = Lerp(fur, mark, SmoothStep(0.05f, 0.55f, h));
                break;
            case CatPattern::Magic:
                c = Lerp(fur, hex(look.marking2), SmoothStep(0.6f, 0.8f, h));
                break;
            case CatPattern::Solid:
                break;
        }
        Rgba padColour = look.fur == look.belly || look.pattern == CatPattern::Points
                             ? hex(look.nose)
                             : hex(look.earInner);
        // The pad goes on last so that it covers whatever the pattern left on the sole.
        c = Lerp(c, padColour, pad);
        return grain(c, s * 6, h * 12, 6);
    }

    Rgba tail(float s, float t) const {
        Rgba fur = hex(look.fur), mark = hex(look.marking);
        Rgba c = fur;
        switch (look.pattern) {
            case CatPattern::Tabby:
            case CatPattern::Tiger:
                c = Lerp(fur, mark,
                         stripes(t, 0, 5.0f, 0.45f) *
                             (look.pattern == CatPattern::Tiger ? 0.92f : 0.75f));
                c = Lerp(c, mark, SmoothStep(0.85f, 0.95f, t));
                break;
            case CatPattern::Spotted:
                c = Lerp(fur, mark, SmoothStep(0.35f, 0.45f, t));
                break;
            case CatPattern::Calico:
                // The tail alternates between the two patch colours; the base fur does not appear.
                c = Lerp(mark, hex(look.marking2), stripes(t, 0, 2.0f, 0.5f));
                break;
            case CatPattern::Points:
                c = Lerp(fur, mark, SmoothStep(0.0f, 0.45f, t));
                break;
            case CatPattern::Magic:
                c = Lerp(fur, mark, SmoothStep(0.2f, 0.7f, t));
                c = Lerp(c, hex(look.marking2), SmoothStep(0.82f, 0.95f, t));
                break;
            default:
                break;
        }
        return grain(c, s * 6, t * 14, 6);
    }

  private:
    const CatLook& look;
    uint32_t seed;
};

void paintRect(Canvas& img, const PixelRect& r, auto&& colourAt) {
    img.Paint(
        [&](float x, float y) {
            Vec2 p = rectParams(r, x, y);
            // Clamping repeats the edge colours into the inset margin, so filtering at a border
            // still finds a matching colour.
            return colourAt(Clamp01(p.x), Clamp01(p.y));
        },
        r.x, r.y, r.x + r.w, r.y + r.h);
}

void drawFace(Canvas& img, const CatLook& look) {
    const float k = facePixelsPerUnit();
    const PixelRect& f = CatUv::FACE;
    // Shapes are measured in face units and scaled by k to pixel distances for FillShape, and are
    // confined to the FACE rectangle.
    auto fill = [&](auto&& sdfFace, Rgba c) {
        img.FillShape([&](Vec2 p) { return sdfFace(p) * k; }, c, f.x, f.y, f.x + f.w, f.y + f.h);
    };
    // Distances below are in face units, so shapes scale with the face.
    auto at = [&](Vec2 p) {
        Vec2 o = facePixel(0, 0);
        return Vec2{(p.x - o.x) / k, (o.y - p.y) / k};
    };
    Rgba lash = Rgba::Hex(0x1d1a1f);
    for (float side : {-1.0f, 1.0f}) {
        Vec2 c{side * CatUv::EYE_X, CatUv::EYE_Y};
        // The cat's right eye sits on the image's left.
        Rgba iris = Rgba::Hex(side < 0 ? look.eye : look.eye2);
        // Layers go from back to front. The dark ellipse is 0.03 larger than the iris in both
        // radii and stays visible as the lash line.
        fill([&](Vec2 p) { return SdEllipse(at(p), c, 0.17f, 0.2f); }, lash);
        fill([&](Vec2 p) { return SdEllipse(at(p), c, 0.14f, 0.17f); }, iris);
        fill(
            [&](Vec2 p) {
                // The added term grows from 0 at the bottom of the eye to 0.0204 at the top, so
                // the lighter tint pulls back from the upper rim.
                return SdEllipse(at(p), c, 0.14f, 0.17f) + 0.06f * (at(p).y - c.y + 0.17f);
            },
            Lerp(iris, Rgba::Hex(0xffffff), 0.25f).WithAlpha(0.5f));
        fill([&](Vec2 p) { return SdEllipse(at(p), c, 0.045f, 0.13f); }, lash);
        fill(
            [&](Vec2 p) {
                // The offset is not multiplied by side, so both eyes catch the light from the same
                // direction.
                return SdCircle(at(p), {c.x + 0.05f, c.y + 0.07f}, 0.04f);
            },
            Rgba::Hex(0xffffff));
        fill(
            [&](Vec2 p) {
                return SdCircle(at(p), {c.x - 0.05f, c.y - 0.06f}, 0.018f);
            },
            Rgba::Hex(0xffffff, 0.8f));
        // Soft blush under the eyes.
        fill(
            [&](Vec2 p) {
                return SdEllipse(at(p), {side * 0.55f, -0.2f}, 0.13f, 0.07f);
            },
            Rgba::Hex(0xff7f9a, 0.28f));
    }
    Rgba nose = Rgba::Hex(look.nose);
    float ny = CatUv::NOSE_Y;
    std::vector<Vec2> tri = {{-0.075f, ny + 0.045f}, {0.075f, ny + 0.045f}, {0.0f, ny - 0.04f}};
    fill([&](Vec2 p) { return SdPolygon(at(p), tri) - 0.015f; }, nose);
    // Mouth: a small "w" under the nose.
    Rgba mouth = Lerp(lash, nose, 0.3f);
    fill(
        [&](Vec2 p) {
            Vec2 q = at(p);
            // The minimum of the distances is their union, so the strokes are filled as a single
            // shape with no seams at the joints.
            float d = SdSegment(q, {0.0f, ny - 0.04f}, {0.0f, ny - 0.1f}, 0.012f);
            d = std::min(d, SdSegment(q, {0.0f, ny - 0.1f}, {-0.07f, ny - 0.14f}, 0.012f));
            d = std::min(d, SdSegment(q, {-0.07f, ny - 0.14f}, {-0.13f, ny - 0.1f}, 0.012f));
            d = std::min(d, SdSegment(q, {0.0f, ny - 0.1f}, {0.07f, ny - 0.14f}, 0.012f));
            d = std::min(d, SdSegment(q, {0.07f, ny - 0.14f}, {0.13f, ny - 0.1f}, 0.012f));
            return d;
        },
        mouth);
    Rgba whisker = look.lightWhiskers ? Rgba::Hex(0xf4f4f4, 0.9f) : Rgba::Hex(0x4a4448, 0.75f);
    for (float side : {-1.0f, 1.0f})
        for (float dy : {0.05f, -0.03f, -0.11f}) {
            // A small factor at the root and a large one at the tip make the whiskers fan out: dy
            // = 0.05 starts at ny - 0.025 and ends at ny + 0.08.
            Vec2 a{side * 0.3f, ny - 0.04f + dy * 0.3f}, b{side * 0.95f, ny + dy * 1.6f};
            fill([&](Vec2 p) { return SdSegment(at(p), a, b, 0.008f); }, whisker);
        }
}

// Little four-pointed sparkles scattered over a rectangle (the magic cat's coat).
void drawSparkles(Canvas& img, const PixelRect& r, Rgba colour, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    // Centres keep 8% away from the usable area's edges. The exact values a seed yields depend on
    // the standard library, as the distributions' algorithms are not fixed by the standard.
    std::uniform_real_distribution<float> u(0.08f, 0.92f), size(2.0f, 4.5f);
    for (int i = 0; i < count; ++i) {
        Vec2 c = rectPixel(r, u(rng), u(rng));
        float s = size(rng);
        auto pts = StarPoints(c, s, s * 0.3f, 4);
        img.FillShape([&](Vec2 p) { return SdPolygon(p, pts); }, colour,
                      static_cast<int>(c.x - s - 2), static_cast<int>(c.y - s - 2),
                      static_cast<int>(c.x + s + 3), static_cast<int>(c.y + s + 3));
    }
}
}  // namespace

Canvas PaintCatSkin(const CatLook& look, uint32_t seed) {
    Canvas img(CatUv::SKIN_SIZE, CatUv::SKIN_SIZE, Rgba::Hex(look.fur));
    Painter p(look, seed);
    paintRect(img, CatUv::BODY, [&](float s, float t) { return p.body(s, t); });
    paintRect(img, CatUv::FACE,
              [&](float s, float t) { return p.head(s * 2 - 1, 1 - t * 2, false); });
    paintRect(img, CatUv::HEAD_BACK,
              [&](float s, float t) { return p.head(s * 2 - 1, 1 - t * 2, true); });
    paintRect(img, CatUv::EAR_OUTER, [&](float s, float t) { return p.ear(false, s, t); });
    paintRect(img, CatUv::EAR_INNER, [&](float s, float t) { return p.ear(true, s, t); });
    paintRect(img, CatUv::LEG, [&](float s, float t) { return p.leg(s, t); });
    paintRect(img, CatUv::TAIL, [&](float s, float t) { return p.tail(s, t); });
    drawFace(img, look);
    if (look.pattern == CatPattern::Magic) {
        Rgba spark = Rgba::Hex(look.marking2, 0.95f);
        // Each area has its own seed, so the layouts differ. FACE is left out, which keeps the
        // stars off the eyes.
        drawSparkles(img, CatUv::BODY, spark, 40, seed + 1);
        drawSparkles(img, CatUv::HEAD_BACK, spark, 8, seed + 2);
        drawSparkles(img, CatUv::TAIL, spark, 4, seed + 3);
    }
    return img;
}

Canvas PaintCatIcon(const CatLook& look, const Canvas& skin, int size) {
    // Drawn in the 128-pixel portrait's units, scaled to `size`.
    const float k = static_cast<float>(size) / 128.0f;
    Canvas icon(size, size, Rgba::Hex(look.fur, 0));
    // Bilinear read of the skin at rectangle coordinates, so the portrait stays smooth.
    auto sample = [&](const PixelRect& r, float s, float t) {
        // Half a pixel comes off because the skin's values sit at pixel centres.
        Vec2 p = rectPixel(r, Clamp01(s), Clamp01(t)) - Vec2{0.5f, 0.5f};
        // Stopping at Width() - 2 keeps the x0 + 1 neighbour inside the image; the skin must be at
        // least 2 pixels wide and high.
        int x0 = std::clamp(static_cast<int>(std::floor(p.x)), 0, skin.Width() - 2);
        int y0 = std::clamp(static_cast<int>(std::floor(p.y)), 0, skin.Height() - 2);
        float ax = Clamp01(p.x - static_cast<float>(x0)),
              ay = Clamp01(p.y - static_cast<float>(y0));
        Rgba top = Lerp(skin.At(x0, y0), skin.At(x0 + 1, y0), ax);
        Rgba bottom = Lerp(skin.At(x0, y0 + 1), skin.At(x0 + 1, y0 + 1), ax);
        return Lerp(top, bottom, ay);
    };
    const Vec2 c{64 * k, 75 * k};
    // Radii scale against the default head, so a headRx of 0.15 gives 50 * 0.15 / 0.14, about 53.6
    // portrait units.
    const float rx = 50 * k * (look.shape.headRx / 0.14f),
                ry = 44 * k * (look.shape.headRy / 0.125f);
    Rgba outline = Rgba::Hex(0x2a2228, 0.9f);
    Rgba earOuter = sample(CatUv::EAR_OUTER, 0.5f, 0.8f);
    Rgba earInner = sample(CatUv::EAR_INNER, 0.5f, 0.75f);
    float eh = look.shape.earHeight / 0.085f;
    auto drawEars = [&](bool folded) {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Vec2> ear, inner;
            if (folded) {
                // Folded ears: flaps lying forward on the crown, tips pointing down.
                ear = {{c.x + side * 8 * k, c.y - ry * 0.98f},
                       {c.x + side * 40 * k, c.y - ry * 0.86f},
                       {c.x + side * 30 * k, c.y - ry * 0.52f}};
            } else {
                Vec2 tip{c.x + side * 34 * k, c.y - ry - 22 * k * eh};
                ear = {{c.x + side * 8 * k, c.y - ry * 0.75f},
                       {c.x + side * 46 * k, c.y - ry * 0.35f},
                       tip};
                inner = {{c.x + side * 16 * k, c.y - ry * 0.7f},
                         {c.x + side * 40 * k, c.y - ry * 0.42f},
                         {tip.x - side * 3 * k, tip.y + 12 * k}};
            }
            // The outline is the ear grown by 3 units, and the fur grown by 1 goes over it,
            // leaving a rim of 2 units.
            icon.FillShape([&](Vec2 p) { return SdPolygon(p, ear) - 3.0f * k; }, outline);
            icon.FillShape([&](Vec2 p) { return SdPolygon(p, ear) - 1.0f * k; }, earOuter);
            if (!inner.empty())
                icon.FillShape([&](Vec2 p) { return SdPolygon(p, inner); }, earInner);
        }
    };
    // Upright ears go behind the head, which covers their base; folded ones lie on the crown, so
    // they have to wait until the head is drawn.
    if (!look.shape.foldEars) drawEars(false);
    icon.FillShape([&](Vec2 p) { return SdEllipse(p, c, rx + 2.5f * k, ry + 2.5f * k); }, outline);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float d = SdEllipse(p, c, rx, ry);
            // Pixels wholly outside are skipped. On the edge the coverage is 0.5 - d, so d = 0.2
            // blends at 0.3.
            if (d > 0.5f) continue;
            float fx = (p.x - c.x) / rx, fy = (c.y - p.y) / ry;
            icon.Blend(x, y, sample(CatUv::FACE, 0.5f + fx * 0.5f, 0.5f - fy * 0.5f),
                       Clamp01(0.5f - d));
        }
    if (look.shape.foldEars) drawEars(true);
    icon.Bleed(3);
    return icon;
}

}  // namespace AssetGen
