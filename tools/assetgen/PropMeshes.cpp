/*
 * Builds a pole with ball and pennant, and a thick star, from a few fixed sizes. Small lambdas
 * compute the corners, and ObjMesh::Triangle drops collapsed faces and fixes the winding from the
 * normals, so the code here must get the normals pointing outward. The pole's uvs are given as
 * pixels, while the star's come from scaling its plane onto a sprite.
 */
#include "tools/assetgen/PropMeshes.h"

#include <cmath>
#include <numbers>

#include "tools/assetgen/FieldTextures.h"

namespace AssetGen {
namespace {
constexpr float PI = std::numbers::pi_v<float>;

// uv of a pixel position in a 64 x 64 texture (v up).
Corner px64(Vec3 p, float x, float y, Vec3 n) {
    return {p, x / 64.0f, 1.0f - y / 64.0f, n};
}
}  // namespace

ObjMesh BuildPoleMesh() {
    ObjMesh m;
    const int segs = 8;
    const float r = 0.02f, height = 0.55f, ball = 0.035f;
    m.Group("post");
    for (int j = 0; j < segs; ++j) {
        // k may reach segs: that column lands where k = 0 does, but with x = 31 instead of 1, so
        // the picture isn't squeezed backwards across the last side.
        auto at = [&](int k, float y, float texY) {
            float a = 2 * PI * static_cast<float>(k) / segs;
            Vec3 d{std::sin(a), 0, std::cos(a)};
            return px64(Vec3{d.x * r, y, d.z * r}, 1 + 30.0f * static_cast<float>(k) / segs, texY,
                        d);
        };
        Corner a = at(j, 0, 63), b = at(j + 1, 0, 63), c = at(j + 1, height, 1),
               d = at(j, height, 1);
        m.Triangle(a, b, c);
        m.Triangle(a, c, d);
    }
    m.Group("ball");
    const int rings = 5;
    // Sinks the ball 0.007 into the post, whose top is open. At that height the ball's radius is
    // 0.021, just wider than the post's 0.02, so it covers the hole.
    Vec3 centre{0, height + ball * 0.8f, 0};
    auto sphere = [&](int i, int j) {
        float lat = PI * static_cast<float>(i) / rings, lon = 2 * PI * static_cast<float>(j) / segs;
        Vec3 d{std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
        // The ball's picture is a radial gradient: map latitude to its radius.
        float rr = 14.0f * static_cast<float>(i) / rings;
        return px64(centre + d * ball, 48 + rr * std::sin(lon), 16 + rr * std::cos(lon), d);
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            Corner a = sphere(i, j), b = sphere(i, j + 1), c = sphere(i + 1, j + 1),
                   d = sphere(i + 1, j);
            // At i = 0 a and b coincide, and in the last ring c and d do, so one triangle of the
            // pair collapses there and is discarded.
            m.Triangle(a, b, c);
            m.Triangle(a, c, d);
        }
    // A pennant towards +x, one triangle for each side.
    m.Group("pennant");
    Vec3 top{r, height - 0.01f, 0}, bottom{r, height - 0.14f, 0},
        tip{r + 0.17f, height - 0.075f, 0};
    for (float side : {1.0f, -1.0f}) {
        Vec3 n{0, 0, side};
        // Keeps the two sides 0.004 apart, so they don't share a plane and flicker.
        Vec3 off{0, 0, side * 0.002f};
        m.Triangle(px64(top + off, 34, 36, n), px64(bottom + off, 34, 60, n),
                   px64(tip + off, 62, 48, n));
    }
    return m;
}

ObjMesh BuildCoinStarMesh() {
    ObjMesh m;
    const int points = 5;
    const float radius = 0.22f, inner = radius * COIN_STAR_INNER_RATIO;
    const float rim = 0.025f, bulge = 0.045f;  // half thickness at the edge and at the centre
    auto outline = [&](int i) {
        float a = static_cast<float>(i) * PI / points;
        // Even i are tips, odd i the notches between; i = 1 is 36 degrees from the top.
        float rr = (i % 2 == 0) ? radius : inner;
        return Vec3{std::sin(a) * rr, std::cos(a) * rr, 0};
    };
    // Sprite uv of a point in the star's plane; `mirror` for the back face.
    auto uv = [&](Vec3 p, bool mirror) {
        float k = COIN_STAR_SPRITE_RADIUS / radius;
        float x = mirror ? -p.x : p.x;
        return std::pair<float, float>{0.5f + x * k, 0.5f + p.y * k};
    };
    m.Group("star");
    for (float side : {-1.0f, 1.0f}) {
        bool back = side > 0;
        Vec3 centre{0, 0, side * bulge};
        auto cu = uv(centre, back);
        for (int i = 0; i < points * 2; ++i) {
            Vec3 a = outline(i), b = outline((i + 1) % (points * 2));
            a.z = b.z = side * rim;
            auto ua = uv(a, back), ub = uv(b, back);
            Vec3 n = Cross(b - centre, a - centre);
            // The cross product's z has the same sign for both faces, so one of them needs
            // flipping.
            if (n.z * side < 0) n = n * -1;
            m.Triangle({centre, cu.first, cu.second, n}, {a, ua.first, ua.second, n},
                       {b, ub.first, ub.second, n});
        }
    }
    // The rim, mapped onto the star's dark outline in the sprite.
    for (int i = 0; i < points * 2; ++i) {
        Vec3 a = outline(i), b = outline((i + 1) % (points * 2));
        Vec3 edge = b - a;
        Vec3 n = Normalized(Vec3{edge.y, -edge.x, 0});
        // a + b points from the star's centre through the edge's middle, which tells the outward
        // side.
        if (Dot(n, a + b) < 0) n = n * -1;
        auto ua = uv(a * 0.99f, false), ub = uv(b * 0.99f, false);
        Corner fa{a + Vec3{0, 0, -rim}, ua.first, ua.second, n},
            fb{b + Vec3{0, 0, -rim}, ub.first, ub.second, n};
        Corner ba{a + Vec3{0, 0, rim}, ua.first, ua.second, n},
            bb{b + Vec3{0, 0, rim}, ub.first, ub.second, n};
        m.Triangle(fa, fb, bb);
        m.Triangle(fa, bb, ba);
    }
    return m;
}

}  // namespace AssetGen
