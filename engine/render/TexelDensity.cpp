#include "engine/render/TexelDensity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

struct Clip {
    float x, y, w;
};

Clip project(const Matrix4x4& m, Vector3 p) {
    // Column-major: element (row r, column c) is m[c * 4 + r].
    const float* a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12],
            a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15]};
}

}  // namespace

bool FindFlatUv(const Mesh& mesh, FlatUv& out) {
    const size_t n = mesh.positions.size();
    if (n < 3 || mesh.uvs.size() != n) return false;
    const float z = mesh.positions[0].z;
    for (const Vector3& p : mesh.positions)
        if (p.z != z) return false;
    // Two edges from the first vertex that span the plane.
    const Vector3 p0 = mesh.positions[0];
    size_t a = 0, b = 0;
    double best = 0;
    for (size_t i = 1; i < n && best == 0; ++i)
        for (size_t k = i + 1; k < n; ++k) {
            const double area =
                (static_cast<double>(mesh.positions[i].x) - p0.x) * (mesh.positions[k].y - p0.y) -
                (static_cast<double>(mesh.positions[i].y) - p0.y) * (mesh.positions[k].x - p0.x);
            if (std::fabs(area) > 1e-9) {
                a = i, b = k, best = area;
                break;
            }
        }
    if (best == 0) return false;
    const double ax = mesh.positions[a].x - p0.x, ay = mesh.positions[a].y - p0.y;
    const double bx = mesh.positions[b].x - p0.x, by = mesh.positions[b].y - p0.y;
    const Vector2 ua = mesh.uvs[a] - mesh.uvs[0], ub = mesh.uvs[b] - mesh.uvs[0];
    // Solve [ax bx; ay by]^T-wise: uv change = perX * dx + perY * dy.
    const double perXu = (ua.x * by - ub.x * ay) / best, perYu = (ub.x * ax - ua.x * bx) / best;
    const double perXv = (ua.y * by - ub.y * ay) / best, perYv = (ub.y * ax - ua.y * bx) / best;
    const Vector2 uv0 = mesh.uvs[0];
    for (size_t i = 0; i < n; ++i) {
        const double dx = mesh.positions[i].x - p0.x, dy = mesh.positions[i].y - p0.y;
        const double u = uv0.x + perXu * dx + perYu * dy, v = uv0.y + perXv * dx + perYv * dy;
        if (std::fabs(u - mesh.uvs[i].x) > 1e-4 || std::fabs(v - mesh.uvs[i].y) > 1e-4)
            return false;
    }
    out.z = z;
    out.perX = {static_cast<float>(perXu), static_cast<float>(perXv)};
    out.perY = {static_cast<float>(perYu), static_cast<float>(perYv)};
    return true;
}

float MaxTexelsPerPixel(const Matrix4x4& clipFromLocal, const FlatUv& uv,
                        const TexelFootprint& footprint) {
    constexpr float NONE = std::numeric_limits<float>::infinity();
    const Clip o = project(clipFromLocal, {0, 0, uv.z});
    const Clip ex = project(clipFromLocal, {1, 0, uv.z});
    const Clip ey = project(clipFromLocal, {0, 1, uv.z});
    // Squarely facing: the same depth (w) all over the plane, so no foreshortening.
    if (!(o.w > 0)) return NONE;
    const float tolerance = 1e-5f * o.w;
    if (std::fabs(ex.w - o.w) > tolerance || std::fabs(ey.w - o.w) > tolerance) return NONE;
    const float sx = 0.5f * static_cast<float>(footprint.viewportW) / o.w;
    const float sy = 0.5f * static_cast<float>(footprint.viewportH) / o.w;
    // Pixels per local unit (columns: local x, local y).
    const double j00 = (ex.x - o.x) * sx, j01 = (ey.x - o.x) * sx;
    const double j10 = (ex.y - o.y) * sy, j11 = (ey.y - o.y) * sy;
    const double det = j00 * j11 - j01 * j10;
    if (std::fabs(det) < 1e-12) return NONE;
    // Local units per pixel (the inverse), then texels per pixel.
    const double i00 = j11 / det, i01 = -j01 / det, i10 = -j10 / det, i11 = j00 / det;
    const double tu_x = uv.perX.x * footprint.texels.x, tu_y = uv.perY.x * footprint.texels.x;
    const double tv_x = uv.perX.y * footprint.texels.y, tv_y = uv.perY.y * footprint.texels.y;
    // d(texel)/d(pixel x) is the first column of T * J^-1, d/d(pixel y) the second.
    const double du_dpx = tu_x * i00 + tu_y * i10, dv_dpx = tv_x * i00 + tv_y * i10;
    const double du_dpy = tu_x * i01 + tu_y * i11, dv_dpy = tv_x * i01 + tv_y * i11;
    const double alongX = std::fabs(du_dpx) + std::fabs(dv_dpx);
    const double alongY = std::fabs(du_dpy) + std::fabs(dv_dpy);
    return static_cast<float>(std::max(alongX, alongY));
}

}  // namespace Engine
