// A quad split into bands must be the same picture as the plain quad: the same rectangle,
// every triangle facing the same way, and uvs that follow the position exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/render/Mesh.h"

using Engine::Mesh;
using Engine::Vector2;
using Engine::Vector3;

namespace {

Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST(QuadBands, BandsCoverTheSameQuadFacingTheSameWayWithMatchingUvs) {
    const Vector2 size{80, 44};
    for (int rows : {1, 2, 7, 64}) {
        SCOPED_TRACE(rows);
        const auto m = Mesh::Quad(size, rows);
        ASSERT_EQ(m->indices.size(), static_cast<size_t>(rows) * 6);
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        ASSERT_EQ(m->normals.size(), m->positions.size());
        for (size_t i = 0; i < m->positions.size(); ++i) {
            const Vector3 p = m->positions[i];
            EXPECT_NEAR(m->uvs[i].x, p.x / size.x + 0.5f, 1e-5f);
            EXPECT_NEAR(m->uvs[i].y, p.y / size.y + 0.5f, 1e-5f);
            EXPECT_FLOAT_EQ(p.z, 0);
            EXPECT_FLOAT_EQ(m->normals[i].z, -1);
        }
        float area = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const Vector3 a = m->positions[m->indices[t]];
            const Vector3 b = m->positions[m->indices[t + 1]];
            const Vector3 c = m->positions[m->indices[t + 2]];
            const Vector3 n = cross(b - a, c - a);
            // Wound like the single quad: counter-clockwise about -z.
            EXPECT_LT(n.z, 0) << "triangle " << t / 3;
            area += -n.z * 0.5f;
        }
        EXPECT_NEAR(area, size.x * size.y, 1e-2f);
    }
}

TEST(QuadBands, BandsAreEvenlySpacedAlongV) {
    const auto m = Mesh::Quad({10, 10}, 4);
    for (size_t i = 0; i < m->uvs.size(); ++i) {
        const float v = m->uvs[i].y * 4;
        EXPECT_NEAR(v, std::round(v), 1e-5f) << i;
    }
}

}  // namespace
