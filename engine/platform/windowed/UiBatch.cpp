/*
 * Turns quads into vertices and issues the GL draws for them. Add drops a quad that cannot show,
 * picks a program for it, cuts it to the clip and hands it to emit, which appends four vertices.
 * The queued vertices share one program and one set of textures; use() flushes before changing
 * these, so it has to run before emit. Init comes first, then a pass runs Begin, SetClip, Add and
 * a closing Flush, without which the last quads stay queued. During a survey Add records quads for
 * damage tracking and nothing is drawn.
 */
#include "engine/platform/windowed/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/platform/windowed/GlMeshes.h"
#include "engine/platform/windowed/MipChain.h"

namespace Engine {
namespace {

// Quads are drawn with 16-bit indices, so four vertices per quad must stay within 65536.
constexpr size_t MAX_QUADS = QuadIndexBuffer::MAX_QUADS;
// In texels. The disc's radius is half of this, 32, so corners larger than 32 pixels magnify it.
constexpr int DISC_SIZE = 64;

// Maps pixels to clip space: in a view 800 wide, x = 400 gives 0 and x = 800 gives 1. The mode
// travels as a float, so 0.5 is added before truncation, and it is flat because interpolated bit
// flags would mean nothing. Attribute locations must match bindAttributes, which also leaves out
// 4.
const char* UI_VS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aUv;
layout(location = 2) in vec4 aLocal;
layout(location = 3) in vec4 aExtra;
layout(location = 5) in vec4 aColor;
uniform vec2 uViewSize;
out vec4 vUv;
out vec4 vLocal;
out vec2 vExtra;
flat out int vMode;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uViewSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vLocal = aLocal;
    vExtra = aExtra.xy;
    vMode = int(aExtra.z + 0.5);
    vColor = aColor;
}
)";

// An untextured fill samples the white centre of the disc here, so the product is just the vertex
// colour.
const char* PLAIN_FS = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec4 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUv.xy);
}
)";

// Plain colour fills: what PLAIN_FS gives them with the disc's solid middle (exactly white),
// without the texture fetch that is most of a software rasteriser's work per pixel.
const char* SOLID_FS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The atlas keeps coverage in its red channel; it scales alpha alone, so glyph edges keep the text
// colour.
const char* GLYPH_FS = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec4 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv.xy).r);
}
)";

// Bits 4 and 8 are UiQuad::Mask and UiQuad::Radial and must stay equal to them. For rounding, d is
// the signed distance in pixels to the rounded outline, negative inside, and clamp(0.5 - d) gives
// a ramp one pixel wide: d = 0 is half covered. The angle is 0 straight down and a quarter turn at
// the left, so a fill of 0.25 shows the lower-left quarter. Highp keeps the distances accurate on
// large rectangles.
const char* SHAPE_FS = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform sampler2D uMask;
in vec4 vUv;
in vec4 vLocal;
in vec2 vExtra;
flat in int vMode;
in vec4 vColor;
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
    vec4 c = vColor * texture(uTex, vUv.xy);
    if ((vMode & 4) != 0) c.a *= texture(uMask, vUv.zw).a;
    float r = vExtra.x;
    if (r > 0.0) {
        vec2 q = abs(vLocal.xy) - (vLocal.zw - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if ((vMode & 8) != 0) {
        // From the bottom, clockwise.
        float a = atan(-vLocal.x, -vLocal.y);
        if (a < 0.0) a += TAU;
        c.a *= step(a, vExtra.y * TAU);
    }
    fragColor = c;
}
)";

// Rounds to nearest after clamping: 0.5 becomes 128, and values above 1 give 255 rather than
// wrapping.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Requires positive width and height as well as upright edges, because clipQuad divides by both.
// Turned, mirrored and zero-sized quads give false.
bool axisAligned(const UiQuad& q) {
    return q.corners[0].y == q.corners[1].y && q.corners[2].y == q.corners[3].y &&
           q.corners[0].x == q.corners[3].x && q.corners[1].x == q.corners[2].x &&
           q.corners[1].x > q.corners[0].x && q.corners[3].y > q.corners[0].y;
}

// Cuts an axis-aligned quad to the clip; every attribute is linear across it.
bool clipQuad(UiQuad& q, const Clip& c) {
    // Corner 0 is the lower left; corners 1 and 3 supply the right and top edges. This holds only
    // for quads that pass axisAligned.
    const float x0 = q.corners[0].x, x1 = q.corners[1].x, y0 = q.corners[0].y, y1 = q.corners[3].y;
    const float nx0 = std::max(x0, c.x0), nx1 = std::min(x1, c.x1);
    const float ny0 = std::max(y0, c.y0), ny1 = std::min(y1, c.y1);
    if (nx1 <= nx0 || ny1 <= ny0) return false;
    // An uncut quad keeps its exact coordinates instead of going through the interpolation.
    if (nx0 == x0 && nx1 == x1 && ny0 == y0 && ny1 == y1) return true;
    // The new edges as fractions of the old width and height. A quad from 0 to 100 clipped at 25
    // has tx0 = 0.25 and tx1 = 1, so u from 0 to 1 becomes 0.25 to 1.
    const float tx0 = (nx0 - x0) / (x1 - x0), tx1 = (nx1 - x0) / (x1 - x0);
    const float ty0 = (ny0 - y0) / (y1 - y0), ty1 = (ny1 - y0) / (y1 - y0);
    auto cut = [](float* a, float t0, float t1, int i0, int i1) {
        // Both ends are read before either is written, since each new value depends on both old
        // ones.
        float lo = a[i0], hi = a[i1];
        a[i0] = lo + (hi - lo) * t0;
        a[i1] = lo + (hi - lo) * t1;
    };
    // The local offsets are cut too, while halfW and halfH stay as they were, so rounding and
    // radial fill still follow the uncut rectangle.
    for (float* a : {q.uv, q.mask, q.local}) {
        cut(a, tx0, tx1, 0, 2);
        cut(a, ty0, ty1, 1, 3);
    }
    q.corners[0] = {nx0, ny0};
    q.corners[1] = {nx1, ny0};
    q.corners[2] = {nx1, ny1};
    q.corners[3] = {nx0, ny1};
    return true;
}

}  // namespace

// Names still at 0 belong to a batch whose Init did not get that far. The GL context must be
// current here.
UiBatch::~UiBatch() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (disc) glDeleteTextures(1, &disc);
    for (GLuint smp : {spriteSampler, glyphSampler, maskSampler})
        if (smp) glDeleteSamplers(1, &smp);
}

// Returns false at the first program that fails to build, before any sampler, texture or vertex
// array is created. ShareQuadIndices has to come earlier, because the index buffer is bound into
// the vertex array here.
bool UiBatch::Init(const ProgramCache* cache) {
    programCache = cache;
    // Both arrays follow the order of the Program enum. The loop stops before SOLID, which
    // CompileDeferred builds.
    static const char* const FS[] = {PLAIN_FS, GLYPH_FS, SHAPE_FS};
    static const char* const NAMES[] = {"ui plain", "ui glyph", "ui shape"};
    for (int p = 0; p < SOLID; ++p) {
        if (!programs[p].Build(NAMES[p], UI_VS, FS[p], programCache)) return false;
        uViewSize[p] = programs[p].Uniform("uViewSize");
        uTex[p] = programs[p].Uniform("uTex");
    }
    uMask = programs[SHAPE].Uniform("uMask");
    // Room for a full batch, so pushing vertices does not reallocate during a frame.
    verts.reserve(MAX_QUADS * 4);
    stream.Init();

    // Sprites stretch to their edges; masks slide by their offset, so they repeat.
    glGenSamplers(1, &spriteSampler);
    glGenSamplers(1, &glyphSampler);
    glGenSamplers(1, &maskSampler);
    auto setup = [](GLuint smp, GLint wrap, GLint minFilter) {
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    };
    // Sampler objects override the filtering and wrapping stored in a texture, so one texture can
    // be drawn in different ways. Glyphs are sampled without mipmaps.
    setup(spriteSampler, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR);
    setup(glyphSampler, GL_CLAMP_TO_EDGE, GL_LINEAR);
    setup(maskSampler, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR);

    // A white disc: its middle is the plain colour, its quarters the rounded corners.
    std::vector<uint8_t> px(DISC_SIZE * DISC_SIZE * 4);
    // The centre is at 32, and distances are taken from texel centres. Alpha falls from 1 at 31.5
    // to 0 at 32.5, a smooth edge one texel wide.
    const float c = DISC_SIZE * 0.5f;
    for (int y = 0; y < DISC_SIZE; ++y)
        for (int x = 0; x < DISC_SIZE; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            uint8_t* p = &px[static_cast<size_t>((y * DISC_SIZE + x) * 4)];
            // White even where alpha is 0, so filtering across the edge does not darken it.
            p[0] = p[1] = p[2] = 255;
            p[3] = toByte(c - d + 0.5f);
        }
    glGenTextures(1, &disc);
    glBindTexture(GL_TEXTURE_2D, disc);
    UploadRgbaMipmapped(DISC_SIZE, DISC_SIZE, px.data());

    // The vertex array remembers the index buffer bound while it is active, so Flush need not bind
    // it again.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    quads->Bind();
    glBindVertexArray(0);
    return true;
}

// Tries once. The first call returns true even if the build fails, later calls return false; a
// failed program keeps Id() at 0, which Add and addSlices test.
bool UiBatch::CompileDeferred() {
    if (solidTried) return false;
    solidTried = true;
    // Until it is built (or when it fails) the plain shader draws the fills, the same.
    if (programs[SOLID].Build("ui solid", UI_VS, SOLID_FS, programCache))
        uViewSize[SOLID] = programs[SOLID].Uniform("uViewSize");
    return true;
}

// The vertex layout, pointed at this draw's copy of the vertices.
void UiBatch::bindAttributes(GLuint buffer) {
    // Needs the vertex array bound, since it stores these pointers. The offsets count from the
    // start of the buffer, and colour bytes are normalised to 0..1.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(Vertex);
    auto attr = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, size_t off) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<void*>(off));
    };
    attr(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, pos));
    attr(1, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
    attr(2, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, local));
    attr(3, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, extra));
    attr(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
}

// The size is at least 1 because the vertex shader divides by it. Quads still queued are
// discarded, and the clip becomes practically unbounded, so SetClip belongs after this call. The
// survey and the cull rectangle carry over.
void UiBatch::Begin(int w, int h) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    verts.clear();
    program = PLAIN;
    mainTex = maskTex = 0;
    clip = Clip{};
}

// Quads already queued were meant for the old state, so they are drawn before it changes.
void UiBatch::use(Program p, GLuint main, GLuint mask, GLuint wrap) {
    if (p == program && main == mainTex && mask == maskTex && wrap == maskWrap) return;
    Flush();
    program = p;
    mainTex = main;
    maskTex = mask;
    maskWrap = wrap;
}

void UiBatch::Add(const UiQuad& in) {
    // Bounds over all four corners, since a turned quad may have any of them outermost.
    float minX = in.corners[0].x, maxX = minX, minY = in.corners[0].y, maxY = minY;
    for (const Vector2& c : in.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // The key takes in the quad's fields and the clip, so a change in either changes it. The box
    // grows by a pixel on each side for smoothed edges: x from 10.4 to 20.2 is recorded as 9 to
    // 22. This comes before culling, so the survey does not depend on which part of the frame is
    // being redrawn.
    if (survey) {
        DrawKey k;
        k.Add(in.corners).Add(in.uv).Add(in.mask).Add(in.local).Add(in.halfW).Add(in.halfH);
        k.Add(in.radius).Add(in.param).Add(in.mode).Add(in.color).Add(in.texture);
        k.Add(in.maskTexture).Add(in.maskSampler).Add(clip.x0).Add(clip.y0).Add(clip.x1);
        k.Add(clip.y1);
        const Clip c = clip.Intersect({minX, minY, maxX, maxY});
        survey->Add(k.Value(), c.Empty() ? PixelRect{}
                                         : PixelRect{static_cast<int>(std::floor(c.x0)) - 1,
                                                     static_cast<int>(std::floor(c.y0)) - 1,
                                                     static_cast<int>(std::ceil(c.x1)) + 1,
                                                     static_cast<int>(std::ceil(c.y1)) + 1});
        return;
    }
    if (clip.Empty()) return;
    if (maxX < static_cast<float>(cull.x0 - 1) || minX > static_cast<float>(cull.x1 + 1) ||
        maxY < static_cast<float>(cull.y0 - 1) || minY > static_cast<float>(cull.y1 + 1))
        return;
    // Quads wholly outside never reach the GPU (long documents in a scroll view).
    if (maxX <= clip.x0 || minX >= clip.x1 || maxY <= clip.y0 || minY >= clip.y1) return;
    if (maxX <= 0 || minX >= static_cast<float>(width) || maxY <= 0 ||
        minY >= static_cast<float>(height))
        return;
    // Only upright quads can be cut by moving their edges; the others have passed the bounds tests
    // above and go on whole.
    const bool aligned = axisAligned(in);
    if (in.mode & UiQuad::Glyph) {
        UiQuad q = in;
        if (aligned && !clipQuad(q, clip)) return;
        use(GLYPH, q.texture, 0);
        emit(q);
        return;
    }
    // Masks and radial fills need per-pixel work, as do rounded corners on a sprite or a turned
    // panel. An upright untextured panel of radius 12 goes to the slices instead, and a radius of
    // 0.5 or less does not count as rounding.
    const bool shape = (in.mode & (UiQuad::Mask | UiQuad::Radial)) != 0 ||
                       (in.radius > 0.5f && (in.texture != 0 || !aligned));
    if (shape) {
        UiQuad q = in;
        if (aligned && !clipQuad(q, clip)) return;
        use(SHAPE, q.texture ? q.texture : disc, q.maskTexture, q.maskSampler);
        // Set after clipping, which would otherwise have worked on these coordinates; the whole
        // quad then samples the disc's white centre.
        if (!q.texture) q.uv[0] = q.uv[1] = q.uv[2] = q.uv[3] = 0.5f;
        emit(q);
        return;
    }
    if (in.radius > 0.5f) {
        addSlices(in);
        return;
    }
    UiQuad q = in;
    if (aligned && !clipQuad(q, clip)) return;
    if (!q.texture) {
        q.uv[0] = q.uv[1] = q.uv[2] = q.uv[3] = 0.5f;  // the disc's solid middle
        if (programs[SOLID].Id()) {
            use(SOLID, 0, 0);
            emit(q);
            return;
        }
    }
    use(PLAIN, q.texture ? q.texture : disc, 0);
    emit(q);
}

// Expects an upright, untextured quad, which the tests in Add ensure. A panel 100 by 60 with
// radius 20 has columns 0, 20, 80, 100. The corner slices take a quarter of the disc each, while
// the middle column and row keep one coordinate at 0.5 and so stretch without distortion.
void UiBatch::addSlices(const UiQuad& in) {
    const float x0 = in.corners[0].x, x1 = in.corners[1].x;
    const float y0 = in.corners[0].y, y1 = in.corners[3].y;
    const float r = std::min({in.radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const float xs[4] = {x0, x0 + r, x1 - r, x1}, ys[4] = {y0, y0 + r, y1 - r, y1};
    static constexpr float UVS[4] = {0, 0.5f, 0.5f, 1};
    // A large middle, the disc's solid white, is a plain fill: drawn after the rim (the
    // slices do not overlap, so the order among them changes no pixel) without a fetch.
    const bool solidMiddle =
        programs[SOLID].Id() != 0 && (xs[2] - xs[1]) * (ys[2] - ys[1]) >= SOLID_MIDDLE_MIN_PIXELS;
    use(PLAIN, disc, 0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A radius of half a side leaves no middle column or row; this also keeps clipQuad
            // from dividing by zero.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            if (solidMiddle && i == 1 && j == 1) continue;
            UiQuad q;
            q.color = in.color;
            q.corners[0] = {xs[i], ys[j]};
            q.corners[1] = {xs[i + 1], ys[j]};
            q.corners[2] = {xs[i + 1], ys[j + 1]};
            q.corners[3] = {xs[i], ys[j + 1]};
            q.uv[0] = UVS[i];
            q.uv[1] = UVS[j];
            q.uv[2] = UVS[i + 1];
            q.uv[3] = UVS[j + 1];
            if (!clipQuad(q, clip)) continue;
            emit(q);
        }
    if (!solidMiddle) return;
    UiQuad q;
    q.color = in.color;
    q.corners[0] = {xs[1], ys[1]};
    q.corners[1] = {xs[2], ys[1]};
    q.corners[2] = {xs[2], ys[2]};
    q.corners[3] = {xs[1], ys[2]};
    q.uv[0] = q.uv[1] = q.uv[2] = q.uv[3] = 0.5f;
    if (!clipQuad(q, clip)) return;
    // Switching program flushes the rim, hence the size threshold: a middle of 80 by 80 pixels
    // (6400) passes the 4096 minimum, one of 40 by 60 (2400) stays a slice.
    use(SOLID, 0, 0);
    emit(q);
}

// A full batch is drawn first, and the program and textures stay in force for what follows.
void UiBatch::emit(const UiQuad& q) {
    if (verts.size() + 4 > MAX_QUADS * 4) Flush();
    // The arrays run lower left, lower right, upper right, upper left, the corner order the shared
    // indices are used with.
    const float us[4] = {q.uv[0], q.uv[2], q.uv[2], q.uv[0]};
    const float vs[4] = {q.uv[1], q.uv[1], q.uv[3], q.uv[3]};
    const float mus[4] = {q.mask[0], q.mask[2], q.mask[2], q.mask[0]};
    const float mvs[4] = {q.mask[1], q.mask[1], q.mask[3], q.mask[3]};
    const float lxs[4] = {q.local[0], q.local[2], q.local[2], q.local[0]};
    const float lys[4] = {q.local[1], q.local[1], q.local[3], q.local[3]};
    const uint8_t col[4] = {toByte(q.color.r), toByte(q.color.g), toByte(q.color.b),
                            toByte(q.color.a)};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.pos[0] = q.corners[i].x;
        v.pos[1] = q.corners[i].y;
        v.uv[0] = us[i];
        v.uv[1] = vs[i];
        v.uv[2] = mus[i];
        v.uv[3] = mvs[i];
        v.local[0] = lxs[i];
        v.local[1] = lys[i];
        v.local[2] = q.halfW;
        v.local[3] = q.halfH;
        v.extra[0] = q.radius;
        v.extra[1] = q.param;
        v.extra[2] = static_cast<float>(q.mode);
        v.extra[3] = 0;
        std::memcpy(v.color, col, 4);
        verts.push_back(v);
    }
}

void UiBatch::Flush() {
    if (verts.empty() || survey) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that coverage adds up in the target: half-transparent paint over an
    // empty target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram& prog = programs[program];
    prog.Use();
    glUniform2f(uViewSize[program], static_cast<float>(width), static_cast<float>(height));
    if (program != SOLID) glUniform1i(uTex[program], 0);
    if (program == SHAPE) {
        glUniform1i(uMask, 1);
        glActiveTexture(GL_TEXTURE1);
        // Quads without a mask also use this program, so the disc fills the unit; the shader
        // applies the sample only when the mask bit is set.
        glBindTexture(GL_TEXTURE_2D, maskTex ? maskTex : disc);
        glBindSampler(1, maskWrap ? maskWrap : maskSampler);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mainTex);
    glBindSampler(0, program == GLYPH ? glyphSampler : spriteSampler);
    glBindVertexArray(vao);
    // The attributes are pointed anew for each draw because Upload returns the buffer that holds
    // this copy.
    bindAttributes(stream.Upload(verts.data(), verts.size() * sizeof(Vertex)));
    // Six indices for four vertices: 400 vertices are 100 quads and 600 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.uiVertices += static_cast<int>(verts.size());
    verts.clear();
}

}  // namespace Engine
