#pragma once
// GPU copies of meshes, keyed by the mesh's address and re-uploaded when its version
// changes. Entries whose mesh has been freed are dropped by Sweep().
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshWinding.h"
#include "engine/render/TexelDensity.h"

namespace Engine {

// The element buffer of the batched sprites and particles: two triangles for each quad of
// four vertices (0 1 2, 0 2 3), for up to MAX_QUADS quads. Made on first use; a renderer's
// batches share one, where each of its own would hold the same 192 KB in the driver.
class QuadIndexBuffer {
  public:
    static constexpr size_t MAX_QUADS = 16000;  // 16-bit indices
    QuadIndexBuffer() = default;
    QuadIndexBuffer(const QuadIndexBuffer&) = delete;
    QuadIndexBuffer& operator=(const QuadIndexBuffer&) = delete;
    ~QuadIndexBuffer();
    // Binds it to GL_ELEMENT_ARRAY_BUFFER, so to the bound vertex array, filled.
    void Bind();

  private:
    GLuint id = 0;
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    uint32_t uploads = 0;                           // changes whenever the GPU copy does
    Vector3 boundsMin{}, boundsMax{};               // of the positions, local
    float widestVGap = 1;                           // between neighbouring distinct uv.y values
    OutsideWinding outside = OutsideWinding::None;  // back faces may be skipped unless None
    bool flat = false;  // in its x-y plane, uvs following x and y (flatUv)
    FlatUv flatUv;
    std::weak_ptr<Mesh> owner;
};

class GlMeshes {
  public:
    // Vertex attribute slots shared with the mesh shader.
    static constexpr GLuint ATTR_POSITION = 0, ATTR_NORMAL = 1, ATTR_UV = 2, ATTR_COLOR = 3;

    GlMeshes() = default;
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;
    ~GlMeshes();

    // nullptr for an empty mesh.
    const GlMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void Sweep();
    int Count() const { return static_cast<int>(meshes.size()); }

  private:
    void upload(const Mesh& m, GlMesh& g);
    std::unordered_map<const Mesh*, GlMesh> meshes;
    std::vector<uint8_t> scratch;  // interleaved vertices while uploading
};

}  // namespace Engine
