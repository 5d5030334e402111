/*
 * Builds triangle meshes from shape formulas or an OBJ file, and merges one mesh into another.
 * Positions, normals and uvs run in parallel, one entry per vertex, and the indices name vertices
 * in threes. Flat shapes go through addFace; the round ones lay out a grid of vertices and then
 * join neighbouring columns. Vertices are repeated where the same point needs another normal or
 * uv. LoadObj returns null when it can't use the file.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/resources/Resources.h"

namespace Engine {
namespace {
// `c` is the centre and `u` and `v` are half edges, so the face measures 2u by 2v. The fixed index
// order needs u x v to point against `n`: the box's +x side passes u along +z and v along +y,
// whose cross product points to -x. Swapping `u` and `v` or flipping one of them turns the face
// over.
void addFace(Mesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Counter-clockwise about the normal, like the other shapes and the mesh files.
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 s, Vector3 c) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = s * 0.5f;
    // Each face wound counter-clockwise seen from outside.
    addFace(*m, c + Vector3{h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    // `u` changes sign together with the normal, which keeps the winding outward.
    addFace(*m, c - Vector3{h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    addFace(*m, c + Vector3{0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    addFace(*m, c - Vector3{0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    addFace(*m, c + Vector3{0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    addFace(*m, c - Vector3{0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(Vector2 s, int rows) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    // One row or fewer needs no bands, which also keeps a zero out of the division below.
    if (rows <= 1) {
        addFace(*m, {}, {s.x * 0.5f, 0, 0}, {0, s.y * 0.5f, 0}, {0, 0, -1});
        return m;
    }
    // Rows share their edges, so there is one edge more than rows: 4 rows of a quad 2 high put
    // edges at y -1, -0.5, 0, 0.5 and 1.
    for (int r = 0; r <= rows; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        const float y = (v - 0.5f) * s.y;
        m->positions.insert(m->positions.end(), {{-s.x * 0.5f, y, 0}, {s.x * 0.5f, y, 0}});
        m->normals.insert(m->normals.end(), {{0, 0, -1}, {0, 0, -1}});
        m->uvs.insert(m->uvs.end(), {{0, v}, {1, v}});
    }
    // The single quad's winding, band by band.
    for (int r = 0; r < rows; ++r) {
        // Edge r starts at vertex 2r, so band 1 joins vertices 2 and 3 to 4 and 5.
        const uint32_t b = static_cast<uint32_t>(r * 2);
        m->indices.insert(m->indices.end(), {b, b + 3, b + 1, b, b + 2, b + 3});
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::FloorQuad(Vector2 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "FloorQuad";
    // Lies in the XZ plane facing up; `s.y` is its extent along z.
    addFace(*m, {}, {s.x * 0.5f, 0, 0}, {0, 0, s.y * 0.5f}, {0, 1, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float r, float height, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    // The last column repeats the first one's place but has u = 1; sharing the first would run the
    // whole texture backwards across the last segment. `seg` is a divisor and must be at least 1.
    for (int i = 0; i <= seg; ++i) {
        float a = 2 * PI * static_cast<float>(i) / static_cast<float>(seg);
        Vector3 n{std::sin(a), 0, std::cos(a)};
        m->positions.push_back(n * r);
        m->positions.push_back(n * r + Vector3{0, height, 0});
        m->normals.insert(m->normals.end(), {n, n});
        float u = static_cast<float>(i) / static_cast<float>(seg);
        m->uvs.insert(m->uvs.end(), {{u, 0}, {u, 1}});
    }
    for (int i = 0; i < seg; ++i) {
        uint32_t b = static_cast<uint32_t>(i * 2);
        m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
    // The cap has its own rim, since its normals point up and the side's point outward. With 8
    // segments the side takes vertices 0 to 17, the cap's centre is 18 and its rim 19 to 27.
    uint32_t top = static_cast<uint32_t>(m->positions.size());
    m->positions.push_back({0, height, 0});
    m->normals.push_back({0, 1, 0});
    m->uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i <= seg; ++i) {
        float a = 2 * PI * static_cast<float>(i) / static_cast<float>(seg);
        m->positions.push_back({std::sin(a) * r, height, std::cos(a) * r});
        m->normals.push_back({0, 1, 0});
        // Maps the cap to a circle filling the texture around its middle.
        m->uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < seg; ++i)
        m->indices.insert(m->indices.end(), {top, top + 1 + static_cast<uint32_t>(i) + 1,
                                             top + 1 + static_cast<uint32_t>(i)});
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float r, int rings, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int y = 0; y <= rings; ++y) {
        float v = static_cast<float>(y) / static_cast<float>(rings);
        // Runs from the bottom pole at 0 to the top pole at PI, so v rises with height.
        float th = v * PI;
        for (int x = 0; x <= seg; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(seg);
            float ph = u * 2 * PI;
            Vector3 n{std::sin(th) * std::sin(ph), -std::cos(th), std::sin(th) * std::cos(ph)};
            m->positions.push_back(n * r);
            m->normals.push_back(n);
            m->uvs.push_back({u, v});
        }
    }
    // Each ring holds seg + 1 vertices because the seam is doubled. With 8 segments the step is 9:
    // vertex 11 (y 1, x 2) has 20 above it.
    uint32_t row = static_cast<uint32_t>(seg + 1);
    for (uint32_t y = 0; y < static_cast<uint32_t>(rings); ++y)
        for (uint32_t x = 0; x < static_cast<uint32_t>(seg); ++x) {
            uint32_t a = y * row + x, b = a + row;
            // In the first and last rows one triangle of each pair shrinks to practically nothing,
            // as a whole ring meets at the pole.
            m->indices.insert(m->indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    return m;
}

// Bad numbers, a missing corner or a position out of range refuse the whole file, so no partial
// mesh is returned. Lines with other tags are skipped.
std::shared_ptr<Mesh> Mesh::LoadObj(const std::string& resourcePath) {
    auto file = Resources::Locate(resourcePath, {".obj"});
    if (!file) return nullptr;
    std::ifstream in(*file);
    if (!in) return nullptr;
    std::vector<Vector3> pos, nor;
    std::vector<Vector2> uv;
    auto m = std::make_shared<Mesh>();
    m->name = resourcePath;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            Vector3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return nullptr;
            pos.push_back(p);
        } else if (tag == "vn") {
            Vector3 n;
            if (!(ls >> n.x >> n.y >> n.z)) return nullptr;
            nor.push_back(n);
        } else if (tag == "vt") {
            Vector2 t;
            if (!(ls >> t.x >> t.y)) return nullptr;
            uv.push_back(t);
        } else if (tag == "f") {
            // Every corner becomes a new vertex, even when faces repeat the same reference, so the
            // indices simply count up from 0.
            for (int k = 0; k < 3; ++k) {
                std::string ref;
                if (!(ls >> ref)) return nullptr;
                int vi = 0, ti = 0, ni = 0;
                // A position number alone is enough. References count from 1, so 0 means absent:
                // "5/2" leaves `ni` at 0 and the normal falls back to up.
                if (std::sscanf(ref.c_str(), "%d/%d/%d", &vi, &ti, &ni) < 1) return nullptr;
                // Checked against the positions read so far, so a vertex line must come before the
                // faces that use it.
                if (vi < 1 || static_cast<size_t>(vi) > pos.size()) return nullptr;
                m->positions.push_back(pos[static_cast<size_t>(vi - 1)]);
                m->uvs.push_back(ti >= 1 && static_cast<size_t>(ti) <= uv.size()
                                     ? uv[static_cast<size_t>(ti - 1)]
                                     : Vector2{});
                m->normals.push_back(ni >= 1 && static_cast<size_t>(ni) <= nor.size()
                                         ? nor[static_cast<size_t>(ni - 1)]
                                         : Vector3::Up());
                m->indices.push_back(static_cast<uint32_t>(m->indices.size()));
            }
        }
    }
    if (m->indices.empty()) return nullptr;
    return m;
}

void Mesh::Append(const Mesh& o, const Matrix4x4& t) {
    // Taken before anything is added: with 4 vertices here, index 2 of `o` becomes 6.
    uint32_t base = static_cast<uint32_t>(positions.size());
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(t.MultiplyPoint(o.positions[i]));
        normals.push_back(i < o.normals.size() ? t.MultiplyVector(o.normals[i]).Normalized()
                                               : Vector3::Up());
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : Vector2{});
        if (!o.colors.empty() || !colors.empty()) {
            // Earlier vertices without a colour are filled in with white, so colours stay in step
            // with positions: 4 plain vertices get 4 whites before the first new colour. Once in
            // step, the resize changes nothing.
            colors.resize(positions.size() - 1, Color::White());
            colors.push_back(i < o.colors.size() ? o.colors[i] : Color::White());
        }
    }
    for (uint32_t idx : o.indices) indices.push_back(base + idx);
    // Goes up on every call, even when `o` is empty.
    ++version;
}

}  // namespace Engine
