#pragma once
// Draws the 3D part of a scene from the engine's model: mesh renderers by camera, in
// instanced batches (one draw per run of the same mesh, texture, ramp and blending),
// and particle systems as camera-facing sprites in one stream per texture.
//
// Material conventions the shaders follow:
//   colour            multiplies everything
//   "_MainTex"        texture with tiling and offset (white when absent)
//   "_Target"         0-1, looked up in a colour ramp that multiplies the colour; the
//                     ramp is "_RampTex" when the material names one, else
//                     "Ramp/BackgroundRamp" for shaders whose name contains
//                     "Background" and "Ramp/BlockRamp" for the others
//   transparent or renderQueue >= 2500   alpha blended, drawn back to front
//   shader name containing "Additive"    additive blending
//   "Unlit", "Shadow", "UI" shaders or receiveLight = false   no lighting
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/windowed/FrameDamage.h"
#include "engine/platform/windowed/GlMeshes.h"
#include "engine/platform/windowed/GlProgram.h"
#include "engine/platform/windowed/GlStreamBuffer.h"
#include "engine/platform/windowed/GlTextures.h"
#include "engine/platform/windowed/RenderStats.h"

namespace Engine {

class Scene;
class Camera;
class Canvas;
class MeshRenderer;
class ParticleSystem;
class Light;

class SceneRenderer {
  public:
    // A cull rectangle that keeps everything.
    static constexpr PixelRect EVERYWHERE{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

    SceneRenderer(GlTextures& textures, GlMeshes& meshes, RenderStats& stats);
    ~SceneRenderer();
    // Builds what the first frame needs; the particle shader (until the first particle
    // drawn), the untextured mesh shader and the per-vertex one wait for CompileDeferred, so the
    // first frame comes sooner.
    // cache (may be null) keeps the linked programs between launches; it outlives this.
    bool Init(const ProgramCache* cache = nullptr);
    // Draws its particles with `shared` instead of an index buffer of its own.
    void ShareQuadIndices(QuadIndexBuffer* shared) { quads = shared ? shared : &ownQuads; }
    // Builds one of the shaders that waited; true when it did some work.
    bool CompileDeferred();

    // Once per frame: walks the scene for renderers, particle systems, cameras, canvases
    // and the light. Objects under a canvas are left to the UI pass.
    void Collect(const Scene& scene);
    // Cameras by depth, then scene order.
    const std::vector<const Camera*>& Cameras() const { return cameras; }
    const std::vector<Canvas*>& Canvases() const { return canvases; }

    // For redrawing only what changed (after Collect): the state every pixel depends on
    // (cameras, light), then one record per mesh and per particle system seen.
    void KeyWhole(DrawKey& whole) const;
    // Also notes where each is drawn, so a pass over part of the frame skips the others.
    void Survey(FrameDamage& damage, int w, int h);
    // Draws only what may touch `r` (what the survey placed elsewhere cannot).
    void SetCull(PixelRect r) { cull = r; }
    // The game area's size in pixels, which the cameras draw into.
    void SetViewport(int w, int h) {
        viewportW = w;
        viewportH = h;
    }

    // Draws what `camera` sees (clearing is the caller's).
    void DrawCamera(const Camera& camera);
    // Whether DrawCamera would draw anything under the cull rectangle.
    bool DrawsFor(const Camera& camera) const;

    // The UI pass's 3D objects: queued with their world matrices in canvas pixels, drawn
    // together by FlushExternal with the given projection.
    void QueueExternal(const MeshRenderer& renderer, const Matrix4x4& world, float alpha);
    bool HasExternal() const { return !external.empty(); }
    void FlushExternal(const Matrix4x4& viewProj);

  private:
    struct Item {
        const GlMesh* mesh;
        Matrix4x4 world;
        Color color;
        Vector2 tiling, offset;
        GLuint tex, ramp;
        int layer, queue;
        float target;
        float depth;
        uint8_t blend;  // 0 opaque, 1 alpha, 2 additive
        GLuint sampler;
        GLuint drawSampler;  // sampler, or its twin without mipmaps for this camera
        Vector2 texSize;
        bool lit;
        bool perVertex;    // its texture may be sampled per vertex
        bool mirrored;     // its transform turns the mesh inside out
        PixelRect screen;  // where it may draw, once surveyed
    };
    struct Instance {
        float m[16];
        float color[4];
        float st[4];
        float params[4];
    };
    struct Emitter {
        const ParticleSystem* system;
        Matrix4x4 world;
        int layer;
        GLuint tex;
        bool additive;
        PixelRect screen;
        // Where its sprites are drawn, from spriteRects[firstSprite] on, one per particle;
        // only once the frame is surveyed.
        size_t firstSprite = 0;
        bool surveyed = false;
    };
    struct ParticleVertex {
        float pos[3];
        float uv[2];
        uint8_t color[4];
    };

    void walk(const class Transform& t, const Matrix4x4& parent);
    bool makeItem(const MeshRenderer& r, const Matrix4x4& world, int layer, Item& out);
    GLuint rampFor(const class Material& m);
    void drawItems(const std::vector<Item>& items, const std::vector<uint32_t>& order,
                   const Matrix4x4& viewProj);
    void drawParticles(const Camera& camera, const Matrix4x4& viewProj);
    void setBlend(uint8_t blend);

    GlTextures& textures;
    GlMeshes& meshes;
    RenderStats& stats;
    struct MeshUniforms {
        GLint viewProj = -1, mainTex = -1, ramp = -1, lightDir = -1, lightColor = -1, ambient = -1;
        void Find(const GlProgram& program);
    };
    bool buildParticleProgram();
    // Whether its texture is only ever magnified where this camera draws it.
    bool onlyMagnified(const Item& it, const Matrix4x4& viewProj) const;
    bool buildPerVertexProgram();
    // Until that program is built (or when it fails) the textured one draws these.
    bool perVertexDraws(const Item& it) const { return it.perVertex && perVertexProgram.Id() != 0; }

    // The mesh shader, its twin for objects without a texture and the one that samples a
    // smooth ramp per vertex.
    GlProgram meshProgram, plainMeshProgram, perVertexProgram, particleProgram;
    const ProgramCache* programCache = nullptr;
    MeshUniforms meshUniforms, plainUniforms, perVertexUniforms;
    GLint pViewProj = -1, pTex = -1;
    GlStreamBuffer instanceStream, particleStream;
    GLuint particleVao = 0;
    QuadIndexBuffer ownQuads;
    QuadIndexBuffer* quads = &ownQuads;
    size_t particleCapacity = 0;  // quads
    GLuint greyRamp = 0;
    bool particlesTried = false, plainTried = false, perVertexTried = false;

    std::vector<Item> items, external;
    std::vector<uint32_t> order, externalOrder;
    std::vector<Instance> instances;
    std::vector<Emitter> emitters;
    std::vector<uint32_t> emitterOrder;
    std::vector<ParticleVertex> particleVerts;
    std::vector<PixelRect> pieces;  // where each sprite is drawn, while surveying
    // Where each particle is drawn by any camera: a pass over part of the frame builds only
    // the sprites that reach it (the stage-clear confetti is hundreds of small pieces).
    std::vector<PixelRect> spriteRects;
    std::vector<const Camera*> cameras;
    std::vector<Canvas*> canvases;
    const Light* light = nullptr;
    Matrix4x4 lightWorld;
    PixelRect cull = EVERYWHERE;
    int viewportW = 0, viewportH = 0;
};

}  // namespace Engine
