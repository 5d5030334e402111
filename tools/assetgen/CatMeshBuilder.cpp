/*
 * Assembles a low-poly cat from simple solids: ellipsoids for body and head, pyramids for the
 * ears, six-sided posts for the legs and a swept tube for the tail. BuildCatMesh places the parts
 * from the CatShape sizes, with y up, the ground at 0 and the head towards +z. For each part it
 * opens a mesh group, adds the triangles and records a pivot line. Texture coordinates come from
 * the CatUv rectangles, so the mappings here have to agree with those the skin painter uses.
 */
#include "tools/assetgen/CatMeshBuilder.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/assetgen/CatUvLayout.h"

namespace AssetGen {
namespace {
constexpr float PI = std::numbers::pi_v<float>;

// Normalises here, so callers can pass an unscaled direction such as an ellipsoid gradient or a
// raw cross product.
Corner corner(Vec3 p, CatUv::Uv uv, Vec3 n) {
    return {p, uv.u, uv.v, Normalized(n)};
}

std::string pivotLine(const char* group, Vec3 p) {
    // snprintf cuts longer text off instead of overrunning the buffer. The default shape's body
    // gives "# pivot body 0.0000 0.2140 0.0000".
    char buf[96];
    std::snprintf(buf, sizeof buf, "# pivot %s %.4f %.4f %.4f\n", group, static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

// Adds the two triangles of a grid cell a-b-c-d (a and b on one row, d and c on the next).
void quad(ObjMesh& m, const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    m.Triangle(a, b, c);
    m.Triangle(a, c, d);
}

// Body: an ellipsoid with its poles at the chest and the rump, mapped around and along.
void addBody(ObjMesh& m, Vec3 centre, Vec3 r) {
    const int rings = 10, segs = 12;
    auto at = [&](int i, int j) {
        float phi = PI * static_cast<float>(i) / rings;
        // s = 0.5 is the spine, and s = 0 and s = 1 meet under the belly, matching Painter::body.
        // The last column keeps s = 1 instead of wrapping to 0, otherwise its cells would run back
        // across the whole rectangle.
        float s = static_cast<float>(j) / segs, theta = (s - 0.5f) * 2 * PI;
        Vec3 d{-std::sin(phi) * std::sin(theta), std::sin(phi) * std::cos(theta), std::cos(phi)};
        Vec3 p{d.x * r.x, d.y * r.y, d.z * r.z};
        // An ellipsoid's normal is the unit direction divided by the radii; the plain direction
        // would shade a stretched body as if it were a sphere.
        return corner(centre + p, CatUv::InRect(CatUv::BODY, s, static_cast<float>(i) / rings),
                      {d.x / r.x, d.y / r.y, d.z / r.z});
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j)
            quad(m, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

// Head: an ellipsoid; the front half takes the face picture, the back half the back of
// the head, both as straight projections.
void addHead(ObjMesh& m, Vec3 centre, Vec3 r) {
    const int rings = 9, segs = 14;
    auto pos = [&](int i, int j, Vec3& n) {
        float lat = PI * static_cast<float>(i) / rings;  // 0 at the crown
        float lon = 2 * PI * static_cast<float>(j) / segs;
        Vec3 d{std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
        n = {d.x / r.x, d.y / r.y, d.z / r.z};
        return centre + Vec3{d.x * r.x, d.y * r.y, d.z * r.z};
    };
    auto mapped = [&](Vec3 p, Vec3 n, bool front) {
        // Depth is ignored, so fx = 1 lands on u = 0 in the face picture and on u = 1 in the back
        // one.
        float fx = (p.x - centre.x) / r.x, fy = (p.y - centre.y) / r.y;
        // Seen from the front the cat's right (+x) is on the picture's left.
        if (front)
            return corner(p, CatUv::InRect(CatUv::FACE, 0.5f - fx * 0.5f, 0.5f - fy * 0.5f), n);
        return corner(p, CatUv::InRect(CatUv::HEAD_BACK, 0.5f + fx * 0.5f, 0.5f - fy * 0.5f), n);
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            Vec3 n[4];
            Vec3 p[4] = {pos(i, j, n[0]), pos(i, j + 1, n[1]), pos(i + 1, j + 1, n[2]),
                         pos(i + 1, j, n[3])};
            // The cell's midpoint picks one picture for all four corners. Choosing per corner
            // would let a cell at the side span two unrelated rectangles.
            Vec3 mid = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
            bool front = mid.z >= centre.z;
            quad(m, mapped(p[0], n[0], front), mapped(p[1], n[1], front), mapped(p[2], n[2], front),
                 mapped(p[3], n[3], front));
        }
}

// Ear: a three-sided pyramid standing on the crown. The face towards the front shows
// the pink inside; folded ears tip forward and down so that mostly fur shows.
void addEar(ObjMesh& m, Vec3 base, float side, const CatShape& s) {
    float w = s.earWidth, h = s.earHeight;
    // The base corners sink by different amounts, the outer one deepest, as the head falls away to
    // the side. The underside gets no face.
    Vec3 bIn = base + Vec3{-side * w * 0.5f, -0.005f, 0.012f};
    Vec3 bOut = base + Vec3{side * w * 0.5f, -0.03f, 0.012f};
    Vec3 bBack = base + Vec3{side * w * 0.05f, -0.01f, -w * 0.55f};
    Vec3 apex = s.foldEars ? base + Vec3{side * w * 0.3f, h * 0.45f, h * 0.85f}
                           : base + Vec3{side * w * 0.28f, h, 0.0f};
    Vec3 centroid = (bIn + bOut + bBack + apex) * 0.25f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, const CatUv::PixelRect& rect) {
        Vec3 n = Cross(b - a, c - a);
        // The two ears mirror each other, which reverses the cross product, so the normal is
        // turned to point away from the pyramid's centroid.
        if (Dot(n, (a + b + c) * (1.0f / 3) - centroid) < 0) n = n * -1;
        m.Triangle(corner(a, CatUv::InRect(rect, 0, 1), n), corner(b, CatUv::InRect(rect, 1, 1), n),
                   corner(c, CatUv::InRect(rect, 0.5f, 0), n));
    };
    face(bIn, bOut, apex, CatUv::EAR_INNER);
    face(bOut, bBack, apex, CatUv::EAR_OUTER);
    face(bBack, bIn, apex, CatUv::EAR_OUTER);
}

// Leg: a six-sided post from the body down to the ground with a rounded paw.
void addLeg(ObjMesh& m, Vec3 top, float radius) {
    const int segs = 6;
    // Puts the ankle ring at the texture row where the paw pad strip begins.
    const float padT =
        1.0f - static_cast<float>(CatUv::PAW_PAD_PX) / static_cast<float>(CatUv::LEG.h);
    const float ankle = radius * 0.6f;
    auto ring = [&](int j, float y, float r, float t) {
        float s = static_cast<float>(j) / segs, a = s * 2 * PI;
        Vec3 d{std::sin(a), 0, std::cos(a)};
        return corner(Vec3{top.x + d.x * r, y, top.z + d.z * r}, CatUv::InRect(CatUv::LEG, s, t),
                      d);
    };
    for (int j = 0; j < segs; ++j) {
        quad(m, ring(j, top.y, radius, 0), ring(j + 1, top.y, radius, 0),
             ring(j + 1, ankle, radius, padT), ring(j, ankle, radius, padT));
        // The paw rounds off under the ankle.
        Corner a = ring(j, ankle, radius, padT), b = ring(j + 1, ankle, radius, padT);
        Corner c = ring(j + 1, 0.0f, radius * 0.75f, 0.97f),
               d = ring(j, 0.0f, radius * 0.75f, 0.97f);
        c.normal = Normalized(c.normal + Vec3{0, -1, 0});
        d.normal = Normalized(d.normal + Vec3{0, -1, 0});
        quad(m, a, b, c, d);
        Corner centre{Vec3{top.x, 0.0f, top.z}, 0, 0, {0, -1, 0}};
        CatUv::Uv padUv = CatUv::InRect(CatUv::LEG, 0.5f, 1.0f);
        centre.u = padUv.u, centre.v = padUv.v;
        m.Triangle(d, c, centre);
    }
}

Vec3 bezier(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float t) {
    float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// Tail: a tapering tube along a curve that leaves the rump backwards and curls up.
void addTail(ObjMesh& m, Vec3 root, const CatShape& s) {
    const int rings = 9, segs = 6;
    float len = s.tailLength, curl = s.tailCurl;
    // The control points scale with the length. For length 0.32 and curl 0.5 the tip ends 0.216
    // above and 0.184 behind the root, while p2 lies 0.224 back, so the end bends forward again.
    // More curl raises the tip and pulls it in.
    Vec3 p1 = root + Vec3{0, -0.02f, -0.45f * len};
    Vec3 p2 = root + Vec3{0, 0.35f * len, -(0.8f - 0.2f * curl) * len};
    Vec3 p3 = root + Vec3{0, (0.6f + 0.15f * curl) * len, -(0.75f - 0.35f * curl) * len};
    auto centre = [&](float t) { return bezier(root, p1, p2, p3, t); };
    auto radius = [&](float t) { return s.tailRadius * (1.0f - 0.45f * t); };
    auto frame = [&](float t, Vec3& side, Vec3& normal) {
        // Takes the slope from two nearby points, clamped to the curve's ends. The whole curve
        // lies in the plane x = 0, so the fixed side vector stays perpendicular to it and the tube
        // cannot twist; a sideways bend would break that.
        Vec3 tangent =
            Normalized(centre(std::min(1.0f, t + 0.01f)) - centre(std::max(0.0f, t - 0.01f)));
        side = {1, 0, 0};
        normal = Normalized(Cross(tangent, side));
        return tangent;
    };
    auto at = [&](int i, int j) {
        float t = static_cast<float>(i) / rings, u = static_cast<float>(j) / segs, a = u * 2 * PI;
        Vec3 side, normal;
        frame(t, side, normal);
        Vec3 d = side * std::cos(a) + normal * std::sin(a);
        return corner(centre(t) + d * radius(t), CatUv::InRect(CatUv::TAIL, u, t), d);
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j)
            quad(m, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    Vec3 side, normal;
    Vec3 tangent = frame(1, side, normal);
    Vec3 tipPos = centre(1) + tangent * radius(1);
    CatUv::Uv tipUv = CatUv::InRect(CatUv::TAIL, 0.5f, 1);
    Corner tip{tipPos, tipUv.u, tipUv.v, tangent};
    for (int j = 0; j < segs; ++j) {
        Corner a = at(rings, j), b = at(rings, j + 1);
        m.Triangle(a, b, tip);
    }
}
}  // namespace

CatMesh BuildCatMesh(const CatShape& s) {
    CatMesh out;
    ObjMesh& m = out.mesh;
    // With the defaults the body centre is at 0.13 + 0.084 = 0.214 and its underside at 0.094,
    // lower than the leg length, so legs and body overlap.
    Vec3 bodyC{0, s.legLength + s.bodyRy * 0.7f, 0};
    Vec3 headC{0, bodyC.y + s.bodyRy * 0.55f + s.headRy * 0.55f, s.bodyRz * 0.95f};

    m.Group("body");
    addBody(m, bodyC, {s.bodyRx, s.bodyRy, s.bodyRz});
    out.pivots += pivotLine("body", bodyC);

    m.Group("head");
    addHead(m, headC, {s.headRx, s.headRy, s.headRz});
    // The pivot is a neck point below and behind the head's centre, at (0, 0.27375, 0.14) by
    // default.
    out.pivots += pivotLine("head", headC + Vec3{0, -s.headRy * 0.6f, -s.headRz * 0.4f});

    for (float side : {1.0f, -1.0f}) {
        const char* name = side > 0 ? "ear_r" : "ear_l";
        // On the crown, a little to the side and slightly forward.
        float ex = side * s.headRx * 0.52f;
        // Solves the ellipsoid for the height at 0.52 of the half width: sqrt(0.6896) is about
        // 0.83. The forward offset of 0.12 accounts for only 0.0144 of the 0.04, so the ear starts
        // slightly below the surface.
        float ey = s.headRy * std::sqrt(std::max(0.0f, 1 - 0.52f * 0.52f - 0.04f));
        Vec3 base = headC + Vec3{ex, ey, s.headRz * 0.12f};
        m.Group(name);
        addEar(m, base, side, s);
        out.pivots += pivotLine(name, base);
    }

    struct LegAt {
        const char* name;
        float x, z;
    };
    const LegAt legs[] = {
        {"leg_fr", 1, 1}, {"leg_fl", -1, 1}, {"leg_br", 1, -1}, {"leg_bl", -1, -1}};
    for (const LegAt& l : legs) {
        // The leg's axis starts inside the body at its centre height, since 0.55² + 0.6² is about
        // 0.66, below 1.
        Vec3 top{l.x * s.bodyRx * 0.55f, bodyC.y, l.z * s.bodyRz * 0.6f};
        m.Group(l.name);
        addLeg(m, top, s.legRadius);
        out.pivots += pivotLine(l.name, top);
    }

    // Just inside the ellipsoid (0.3² + 0.9² = 0.9), so the tail overlaps the rump instead of only
    // touching it.
    Vec3 root{0, bodyC.y + s.bodyRy * 0.3f, -s.bodyRz * 0.9f};
    m.Group("tail");
    addTail(m, root, s);
    out.pivots += pivotLine("tail", root);
    return out;
}

}  // namespace AssetGen
