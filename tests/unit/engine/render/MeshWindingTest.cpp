// Back faces may be left out only for meshes that are closed and wound one way: the answer
// must follow the geometry (and its normals), not the way the mesh was put together.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshWinding.h"

using Engine::FindOutsideWinding;
using Engine::Matrix4x4;
using Engine::Mesh;
using Engine::OutsideWinding;
using Engine::Vector3;

namespace {

// Whether the triangles turn counter-clockwise about the normals the mesh gives them.
bool normalsSayCounterClockwise(const Mesh& m) {
    // Takes a majority vote over the triangles, comparing each one's geometric normal with the
    // stored normal of its first corner. A dot product of zero counts as clockwise, and so does a
    // tie.
    int ccw = 0, cw = 0;
    // Adding 2 to t, rather than subtracting from the unsigned size, keeps an empty index list
    // from wrapping round.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                      c = m.positions[m.indices[t + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        (Vector3::Dot(n, m.normals[m.indices[t]]) > 0 ? ccw : cw)++;
    }
    return ccw > cw;
}

// Every face gets its own three vertices, 12 in all, so neighbouring faces share positions but no
// indices. The mesh can only be seen as closed by matching corners by position.
std::shared_ptr<Mesh> tetrahedron() {
    auto m = std::make_shared<Mesh>();
    m->name = "Tetrahedron";
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each face is listed so that its cross product points outward: {0, 2, 1} gives (0, 0, -1),
    // away from the corner at z = 1.
    const uint32_t faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (const auto& f : faces) {
        const Vector3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        for (uint32_t k = 0; k < 3; ++k) {
            m->indices.push_back(static_cast<uint32_t>(m->positions.size()));
            m->positions.push_back(corners[f[k]]);
            m->normals.push_back(n);
        }
    }
    return m;
}

// Reverses each triangle but leaves the normals alone, so afterwards the two disagree.
void flipAll(Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        std::swap(m.indices[t + 1], m.indices[t + 2]);
}

TEST(MeshWinding, ClosedShapesAreFoundAndWoundAsTheirNormalsSay) {
    const std::shared_ptr<Mesh> shapes[] = {
        Mesh::Box({2, 1, 3}, {0.5f, 0, 0}),
        tetrahedron(),
    };
    for (const auto& m : shapes) {
        SCOPED_TRACE(m->name);
        const OutsideWinding w = FindOutsideWinding(*m);
        // None has to be ruled out first: the comparison below turns it into false, which would
        // pass for clockwise.
        ASSERT_NE(w, OutsideWinding::None);
        EXPECT_EQ(w == OutsideWinding::CounterClockwise, normalsSayCounterClockwise(*m));
        flipAll(*m);
        EXPECT_NE(FindOutsideWinding(*m), w) << "turned inside out, the other way";
        EXPECT_NE(FindOutsideWinding(*m), OutsideWinding::None);
    }
}

TEST(MeshWinding, OpenTornOrFlatMeshesKeepBothSides) {
    struct Case {
        const char* what;
        std::function<void(Mesh&)> spoil;
    } cases[] = {
        {"a face missing", [](Mesh& m) { m.indices.resize(m.indices.size() - 6); }},
        {"one triangle the other way", [](Mesh& m) { std::swap(m.indices[1], m.indices[2]); }},
        {"a triangle twice",
         [](Mesh& m) {
             // The repeated triangle puts a third triangle on each of its edges, where a closed
             // surface has two.
             m.indices.insert(m.indices.end(), m.indices.begin(), m.indices.begin() + 3);
         }},
        {"a corner on another", [](Mesh& m) { m.indices[0] = m.indices[1]; }},
        {"an index past the vertices", [](Mesh& m) { m.indices[4] = 1000; }},
        {"squashed flat",
         [](Mesh& m) {
             // The edges still pair up here, but the shape encloses no volume, so neither side is
             // the outside.
             for (Vector3& p : m.positions) p.y = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh box, so a None answer comes from that one change.
        auto m = Mesh::Box({1, 1, 1});
        c.spoil(*m);
        EXPECT_EQ(FindOutsideWinding(*m), OutsideWinding::None);
    }
    EXPECT_EQ(FindOutsideWinding(*Mesh::Quad({1, 1})), OutsideWinding::None) << "a card";
    EXPECT_EQ(FindOutsideWinding(*Mesh::FloorQuad({1, 1})), OutsideWinding::None);
    EXPECT_EQ(FindOutsideWinding(*Mesh::Cylinder(0.5f, 2, 12)), OutsideWinding::None)
        << "a tube with a top but no bottom";
}

TEST(MeshWinding, PartsJoinedIntoOneMeshStayClosedAndAMirroredCopyTurns) {
    Mesh joined;
    // The shift of 3 along x keeps the boxes from touching, so each stays a closed shape of its
    // own within the joined mesh.
    const Matrix4x4 apart = Matrix4x4::TRS({3, 0, 0}, Engine::Quaternion{}, {1, 1, 1});
    joined.Append(*Mesh::Box({1, 1, 1}), Matrix4x4{});
    joined.Append(*Mesh::Box({1, 2, 1}), apart);
    const OutsideWinding w = FindOutsideWinding(joined);
    EXPECT_EQ(w, FindOutsideWinding(*Mesh::Box({1, 1, 1})));

    Mesh mirrored;
    // A scale of -1 on one axis mirrors the positions, which reverses how each triangle turns when
    // seen from outside.
    mirrored.Append(*Mesh::Box({1, 1, 1}), Matrix4x4::TRS({}, Engine::Quaternion{}, {-1, 1, 1}));
    EXPECT_NE(FindOutsideWinding(mirrored), w);
    EXPECT_NE(FindOutsideWinding(mirrored), OutsideWinding::None);
}

}  // namespace
