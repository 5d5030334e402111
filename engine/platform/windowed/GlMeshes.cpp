/*
 * Turns meshes into vertex arrays the GPU can draw, and builds the index buffer that quad batches
 * share. Get() looks a mesh up by address and goes through upload() when there is no copy or the
 * copy is out of date; upload() also measures the bounds, winding and uv facts kept beside the GL
 * handles. Entries hold their mesh weakly, so Sweep() can find the freed ones and delete their GL
 * objects. All of it, destructors included, needs the GL context to be current.
 */
#include "engine/platform/windowed/GlMeshes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Engine {

QuadIndexBuffer::~QuadIndexBuffer() {
    if (id) glDeleteBuffers(1, &id);
}

void QuadIndexBuffer::Bind() {
    if (id) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
        return;
    }
    glGenBuffers(1, &id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    std::vector<uint16_t> idx(MAX_QUADS * 6);
    // Quad 1 starts at vertex 4 and gives 4 5 6, 4 6 7. The last quad, 15999, ends at vertex
    // 63999, which still fits 16 bits.
    for (size_t q = 0; q < MAX_QUADS; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t v[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                               b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(&idx[q * 6], v, sizeof v);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                 GL_STATIC_DRAW);
}

namespace {
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes with no padding; this size is also the stride given to the attribute
// pointers.
static_assert(sizeof(Vertex) == 36);

// Clamps first, as converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 becomes 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Zeroes the names, so a released entry reads as never uploaded and a second release does nothing.
void release(GlMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}
}  // namespace

GlMeshes::~GlMeshes() {
    for (auto& [m, g] : meshes) release(g);
}

// Rebuilds everything derived from the mesh, on the first upload and on later ones alike. Normals,
// uvs and colours may be shorter than the positions; the vertices beyond them get up, (0, 0) and
// white.
void GlMeshes::upload(const Mesh& m, GlMesh& g) {
    const size_t n = m.positions.size();
    scratch.resize(n * sizeof(Vertex));
    ++g.uploads;
    // Starts from a real vertex, not the origin, which would stretch the box of a mesh lying away
    // from it.
    g.boundsMin = g.boundsMax = n ? m.positions[0] : Vector3{};
    for (const Vector3& p : m.positions) {
        g.boundsMin = {std::min(g.boundsMin.x, p.x), std::min(g.boundsMin.y, p.y),
                       std::min(g.boundsMin.z, p.z)};
        g.boundsMax = {std::max(g.boundsMax.x, p.x), std::max(g.boundsMax.y, p.y),
                       std::max(g.boundsMax.z, p.z)};
    }
    std::vector<float> vs;
    vs.reserve(m.uvs.size());
    for (const Vector2& uv : m.uvs) vs.push_back(uv.y);
    std::sort(vs.begin(), vs.end());
    g.outside = FindOutsideWinding(m);
    g.flat = FindFlatUv(m, g.flatUv);
    // With fewer than two uvs there is no gap to measure, so the widest value, 1, stands.
    // Otherwise sorted values 0, 0.25 and 1 give 0.75.
    g.widestVGap = vs.size() < 2 ? 1.0f : 0.0f;
    for (size_t i = 1; i < vs.size(); ++i) g.widestVGap = std::max(g.widestVGap, vs[i] - vs[i - 1]);
    for (size_t i = 0; i < n; ++i) {
        Vertex v{};
        v.pos[0] = m.positions[i].x;
        v.pos[1] = m.positions[i].y;
        v.pos[2] = m.positions[i].z;
        Vector3 nn = i < m.normals.size() ? m.normals[i] : Vector3::Up();
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        if (i < m.uvs.size()) {
            v.uv[0] = m.uvs[i].x;
            v.uv[1] = m.uvs[i].y;
        }
        Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        v.color[0] = toByte(c.r);
        v.color[1] = toByte(c.g);
        v.color[2] = toByte(c.b);
        v.color[3] = toByte(c.a);
        std::memcpy(scratch.data() + i * sizeof(Vertex), &v, sizeof v);
    }
    // Indices that point past the vertices would read garbage on the GPU: drop them.
    std::vector<uint32_t> idx;
    const std::vector<uint32_t>* indices = &m.indices;
    // The first bad index is enough to switch to a filtered copy; a mesh without one is uploaded
    // straight from its own list. Whole triangles go, to keep the rest in step: with 4 vertices, 0
    // 1 2 0 2 9 becomes 0 1 2.
    for (uint32_t i : m.indices)
        if (i >= n) {
            idx.reserve(m.indices.size());
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
                if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
                    idx.insert(idx.end(), m.indices.begin() + static_cast<long>(t),
                               m.indices.begin() + static_cast<long>(t) + 3);
            indices = &idx;
            break;
        }

    // Names are made once; a later upload refills the same buffers, so the vertex array stays
    // valid for the entry's life.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size()), scratch.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be bound already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices->size() * sizeof(uint32_t)), indices->data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(ATTR_POSITION);
    glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(ATTR_NORMAL);
    glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(ATTR_UV);
    glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(ATTR_COLOR);
    // GL_TRUE scales the bytes to 0..1 for the shader.
    glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Unbound so that a later element buffer binding cannot replace this mesh's own.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices->size());
    g.version = m.version;
}

const GlMesh* GlMeshes::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->positions.empty()) return nullptr;
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) {
        // The version alone is not enough, since a new mesh at a reused address may carry the same
        // number.
        GlMesh& g = it->second;
        // Same address but another mesh (the old one was freed): upload afresh.
        if (g.version == mesh->version && g.owner.lock() == mesh) return &g;
        upload(*mesh, g);
        g.owner = mesh;
        return &g;
    }
    GlMesh& g = meshes[mesh.get()];
    upload(*mesh, g);
    g.owner = mesh;
    return &g;
}

void GlMeshes::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            // erase() returns the next entry, so the loop advances only when nothing was erased.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
