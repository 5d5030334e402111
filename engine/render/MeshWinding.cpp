/*
 * Tells whether a mesh is a closed, consistently wound surface and which way its triangles turn
 * seen from outside. Vertices at equal positions first merge into point ids; each triangle then
 * adds three directed edges between those ids and its share of a signed volume. The sorted edges
 * show whether the surface closes, and only then does the sign of the volume count.
 */
#include "engine/render/MeshWinding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

// Vertices split at seams (one per face of a box corner) are one point here.
struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};
struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
               (static_cast<size_t>(k.z) * 83492791u);
    }
};

PositionKey keyOf(Vector3 p) {
    // -0 and +0 are one place.
    if (p.x == 0) p.x = 0;
    if (p.y == 0) p.y = 0;
    if (p.z == 0) p.z = 0;
    PositionKey k;
    std::memcpy(&k.x, &p.x, 4);
    std::memcpy(&k.y, &p.y, 4);
    std::memcpy(&k.z, &p.z, 4);
    return k;
}

}  // namespace

OutsideWinding FindOutsideWinding(const Mesh& mesh) {
    const size_t n = mesh.positions.size();
    // A closed solid needs at least four triangles, which is 12 indices.
    if (mesh.indices.size() < 12 || mesh.indices.size() % 3 != 0) return OutsideWinding::None;
    std::unordered_map<PositionKey, uint32_t, PositionHash> ids;
    ids.reserve(n);
    std::vector<uint32_t> welded(n);
    // `emplace` keeps the id already there, so corners at one place share a number.
    for (size_t i = 0; i < n; ++i)
        welded[i] =
            ids.emplace(keyOf(mesh.positions[i]), static_cast<uint32_t>(ids.size())).first->second;

    std::vector<uint64_t> edges;  // directed: from << 32 | to
    edges.reserve(mesh.indices.size());
    double volume = 0;  // six times the signed volume
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) return OutsideWinding::None;
        const uint32_t a = welded[i0], b = welded[i1], c = welded[i2];
        if (a == b || b == c || c == a) continue;  // covers no pixel (a sphere's poles)
        edges.push_back(uint64_t{a} << 32 | b);
        edges.push_back(uint64_t{b} << 32 | c);
        edges.push_back(uint64_t{c} << 32 | a);
        const Vector3 &p = mesh.positions[i0], &q = mesh.positions[i1], &r = mesh.positions[i2];
        // The triple product p · (q × r). Over a closed mesh the sum does not depend on where the
        // origin lies: a unit cube wound counter-clockwise gives 6.
        volume += static_cast<double>(p.x) *
                      (static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y) +
                  static_cast<double>(p.y) *
                      (static_cast<double>(q.z) * r.x - static_cast<double>(q.x) * r.z) +
                  static_cast<double>(p.z) *
                      (static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x);
    }
    // Sorting puts equal edges side by side for `adjacent_find` and allows the binary search
    // below.
    std::sort(edges.begin(), edges.end());
    // Each directed edge once, and its reverse once: closed and consistently wound.
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) return OutsideWinding::None;
    for (uint64_t e : edges) {
        // Swaps the two halves: edge 2 to 5 becomes 5 to 2.
        const uint64_t reverse = (e << 32) | (e >> 32);
        if (!std::binary_search(edges.begin(), edges.end(), reverse)) return OutsideWinding::None;
    }
    if (volume > 0) return OutsideWinding::CounterClockwise;
    if (volume < 0) return OutsideWinding::Clockwise;
    return OutsideWinding::None;
}

}  // namespace Engine
