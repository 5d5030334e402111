/*
 * Provides small 2D vector operations and functions that measure how far a point is from a shape's
 * edge. StarPoints makes a vertex list that SdPolygon can take directly. Its y axis grows
 * downward, so "up" means smaller y.
 */
#pragma once
// Signed distance functions in pixel space (negative inside) for anti-aliased drawing.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace AssetGen {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}

inline float SdCircle(Vec2 p, Vec2 c, float r) {
    return Length(p - c) - r;
}

// Approximate ellipse distance, rotated by `angle` radians; good enough for AA edges.
inline float SdEllipse(Vec2 p, Vec2 c, float rx, float ry, float angle = 0) {
    Vec2 d = p - c;
    float ca = std::cos(angle), sa = std::sin(angle);
    Vec2 q{d.x * ca + d.y * sa, -d.x * sa + d.y * ca};
    float k = Length(Vec2{q.x / rx, q.y / ry});
    // At the centre the formula below would give 0, as if on the edge.
    if (k <= 0) return -std::min(rx, ry);
    float grad = Length(Vec2{q.x / (rx * rx), q.y / (ry * ry)});
    // Dividing by the slope of k turns it into pixels: rx = 4, ry = 2 and q = (6, 0) give k = 1.5,
    // grad = 0.375 and a distance of 2.
    return (k - 1) * k / std::max(grad, 1e-6f);
}

// Capsule around the segment a-b.
inline float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // Clamping makes the round ends; the 1e-9 floor lets a equal b, which yields a circle.
    float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// Needs at least one point; either winding works. d stays squared until the single root at the
// end.
inline float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge that a horizontal ray from p crosses flips the sign, so an odd count means
        // inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Outline of an n-pointed star, first point at `rotation` radians from straight up.
inline std::vector<Vec2> StarPoints(Vec2 c, float rOuter, float rInner, int points,
                                    float rotation = 0) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = rotation +
                  static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        float r = (i % 2 == 0) ? rOuter : rInner;
        v.push_back({c.x + std::sin(a) * r, c.y - std::cos(a) * r});
    }
    return v;
}

// half includes the rounded corners, so radius should not exceed its smaller side. With half (10,
// 6) and radius 2, the centre has q = (-8, -4) and gives -4 - 2 = -6.
inline float SdRoundRect(Vec2 p, Vec2 c, Vec2 half, float radius) {
    Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    Vec2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

}  // namespace AssetGen
