#pragma once
// Streams 2D quads in game-area pixels (origin lower-left) to the GPU: textured and plain
// rectangles, rounded panels, radial fills, "_MaskTex" masks and glyphs from the font
// atlas. Four shaders, cheapest first: solid fills (untextured rectangles and the middle of
// a large rounded panel), plain quads (rounded corners are drawn as nine slices of a disc
// texture, so they need nothing more), glyphs, and shapes (mask, radial fill, rounded
// sprites). Quads collect until the shader or a texture changes, then go
// out in one draw. Clipping (scroll views) is done on the quads themselves.
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/windowed/FrameDamage.h"
#include "engine/platform/windowed/GlMeshes.h"
#include "engine/platform/windowed/GlProgram.h"
#include "engine/platform/windowed/GlStreamBuffer.h"
#include "engine/platform/windowed/RenderStats.h"

namespace Engine {

struct Clip {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    Clip Intersect(const Clip& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                y1 < o.y1 ? y1 : o.y1};
    }
};

struct UiQuad {
    enum Mode { Image = 0, Glyph = 1, Mask = 4, Radial = 8 };
    Vector2 corners[4];             // lower-left, lower-right, upper-right, upper-left
    float uv[4] = {0, 0, 1, 1};     // u0, v0, u1, v1
    float mask[4] = {0, 0, 1, 1};   // mask texture coordinates, same corners
    float local[4] = {0, 0, 0, 0};  // corner offsets from the rect centre: x0, y0, x1, y1
    float halfW = 0, halfH = 0;     // of the whole rect, for rounded corners
    float radius = 0;
    float param = 0;  // radial: fill amount
    int mode = Image;
    Color color;
    GLuint texture = 0;      // 0: plain colour
    GLuint maskTexture = 0;  // with Mask
    GLuint maskSampler = 0;  // how the mask wraps (0: repeats)
};

class UiBatch {
  public:
    explicit UiBatch(RenderStats& stats) : stats(stats) {}
    ~UiBatch();
    // cache (may be null) keeps the linked programs between launches; it outlives the batch.
    bool Init(const ProgramCache* cache = nullptr);
    // Draws with `shared` instead of an index buffer of its own.
    void ShareQuadIndices(QuadIndexBuffer* shared) { quads = shared ? shared : &ownQuads; }
    // After the first frame: builds the shader for plain colour fills; true when it did.
    bool CompileDeferred();

    // Starts a pass over a game area of `w` x `h` pixels.
    void Begin(int w, int h);
    void SetClip(const Clip& c) { clip = c; }
    const Clip& CurrentClip() const { return clip; }
    void Add(const UiQuad& q);
    void Flush();
    GLuint DiscTexture() const { return disc; }
    // While set, quads are described to `damage` instead of drawn (nullptr: drawn).
    void SetSurvey(FrameDamage* damage) { survey = damage; }
    bool Surveying() const { return survey != nullptr; }
    // Quads wholly outside `r` are left out (a pass over part of the frame).
    void SetCull(PixelRect r) { cull = r; }

  private:
    enum Program { PLAIN, GLYPH, SHAPE, SOLID, PROGRAMS };
    // A rounded panel's middle at least this large is drawn as a plain fill: what the fetch
    // it saves is worth against the draw call it costs.
    static constexpr float SOLID_MIDDLE_MIN_PIXELS = 64 * 64;
    struct Vertex {
        float pos[2];
        float uv[4];     // main, mask
        float local[4];  // offset from the rect centre, half size
        float extra[4];  // radius, param, mode
        uint8_t color[4];
    };
    void use(Program p, GLuint main, GLuint mask, GLuint maskWrap = 0);
    void emit(const UiQuad& q);
    void addSlices(const UiQuad& q);
    void bindAttributes(GLuint buffer);

    RenderStats& stats;
    GlProgram programs[PROGRAMS];
    const ProgramCache* programCache = nullptr;
    GLint uViewSize[PROGRAMS] = {-1, -1, -1, -1}, uTex[PROGRAMS] = {-1, -1, -1, -1}, uMask = -1;
    bool solidTried = false;
    GLuint vao = 0;
    QuadIndexBuffer ownQuads;
    QuadIndexBuffer* quads = &ownQuads;
    GlStreamBuffer stream;
    std::vector<Vertex> verts;
    Program program = PLAIN;
    GLuint mainTex = 0, maskTex = 0, maskWrap = 0;
    GLuint disc = 0;
    GLuint spriteSampler = 0, glyphSampler = 0, maskSampler = 0;
    int width = 1, height = 1;
    Clip clip;
    FrameDamage* survey = nullptr;
    PixelRect cull{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
};

}  // namespace Engine
