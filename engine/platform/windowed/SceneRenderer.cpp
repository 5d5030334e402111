/*
 * Turns a scene into instanced mesh draws and batched particle quads. Collect walks the tree into
 * items, emitters, cameras, canvases and one light; the optional Survey gives items and emitters
 * their screen rectangles and reports keys for what changed; DrawCamera then culls, sorts and
 * draws what one camera sees. These lists are shared state that lasts until the next Collect, and
 * they point into the scene, so its objects must outlive the frame. Meshes queued through
 * QueueExternal take the same drawing path but wait in a list of their own until FlushExternal.
 */
#include "engine/platform/windowed/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TexelDensity.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {

constexpr GLuint ATTR_INSTANCE = 4;  // 4..7 matrix columns, 8 colour, 9 tiling/offset, 10 params
const std::string BLOCK_RAMP = "Ramp/BlockRamp";
const std::string BACKGROUND_RAMP = "Ramp/BackgroundRamp";
// Render queues below this are the background's.
constexpr int GEOMETRY_QUEUE = 2000;

// Lighting and the ramp colour are worked out per vertex: the faces are flat and the ramp
// value is one per object, so the fragments only fetch the main texture (this keeps
// software rasterisers at frame rate).
const char* MESH_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iST;
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProj;
uniform sampler2D uRamp;
#ifdef SAMPLE_MAIN_PER_VERTEX
uniform sampler2D uMainTex;
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
    vec4 c = aColor * iColor;
    c.rgb *= textureLod(uRamp, vec2(clamp(iParams.x, 0.0, 1.0), 0.5), 0.0).rgb;
    if (iParams.y > 0.5) {
        // Inverse transpose of a rotation-and-scale matrix, without the inverse.
        mat3 r = mat3(m);
        vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
        vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
        float d = max(dot(n, -uLightDir), 0.0);
        c.rgb *= min(uAmbient + uLightColor * d, vec3(1.08));
    }
    vUv = aUv * iST.xy + iST.zw;
#ifdef SAMPLE_MAIN_PER_VERTEX
    c *= textureLod(uMainTex, vUv, 0.0);
#endif
    vColor = c;
}
)";

// MESH_VS with SAMPLE_MAIN_PER_VERTEX, for a texture that only changes smoothly along v
// on a mesh with a vertex at least every few of its rows: sampled per vertex and
// interpolated, which is what filtering between those rows does anyway, so the fragments
// need no fetch (drawn with MESH_PLAIN_FS).
std::string perVertexSource() {
    // GLSL ES wants #version on the very first line, so the define goes in right after the first
    // newline.
    std::string src = MESH_VS;
    src.insert(src.find('\n') + 1, "#define SAMPLE_MAIN_PER_VERTEX\n");
    return src;
}

// vUv is highp although the default is mediump: mediump guarantees only about ten bits, too few to
// pick out texels in a large or often repeated texture.
const char* MESH_FS = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
in highp vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uMainTex, vUv);
}
)";

// Objects without a texture: the same colour as MESH_FS times a white texel (exactly 1),
// without the texture fetch that costs a software rasteriser most of a fragment's work.
const char* MESH_PLAIN_FS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* PARTICLE_VS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* PARTICLE_FS = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUv);
}
)";

// Determinants of a column-major matrix: of its linear part, and whole.
double det3(const float* m) {
    // The linear part sits at indices 0-2, 4-6 and 8-10. Its sign tells whether the transform
    // mirrors: a scale of (-1, 1, 1) gives -1. Doubles keep the small differences of products from
    // being lost.
    return static_cast<double>(m[0]) *
               (static_cast<double>(m[5]) * m[10] - static_cast<double>(m[9]) * m[6]) -
           static_cast<double>(m[4]) *
               (static_cast<double>(m[1]) * m[10] - static_cast<double>(m[9]) * m[2]) +
           static_cast<double>(m[8]) *
               (static_cast<double>(m[1]) * m[6] - static_cast<double>(m[5]) * m[2]);
}
double det4(const float* m) {
    auto at = [m](int r, int c) { return static_cast<double>(m[c * 4 + r]); };
    double d = 0;
    for (int c = 0; c < 4; ++c) {
        // Cofactor expansion along the first row.
        double minor[9];
        // Collects the 3x3 minor row by row, leaving out row 0 and column c; k ends at 9.
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int cc = 0; cc < 4; ++cc)
                if (cc != c) minor[k++] = at(r, cc);
        const double m3 = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7]) -
                          minor[1] * (minor[3] * minor[8] - minor[5] * minor[6]) +
                          minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
        // Cofactor signs alternate along the row: plus for columns 0 and 2, minus for 1 and 3.
        d += (c % 2 ? -1 : 1) * at(0, c) * m3;
    }
    return d;
}

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

uint8_t toByte(float v) {
    // Adding a half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.5, cut to
    // 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Pixels covered by the convex hull of `pts` under `clip` (projection x view x world); the
// whole area when part of it lies behind the eye.
PixelRect projectPoints(const Matrix4x4& clip, const Vector3* pts, int n, int w, int h) {
    // The bounds start inside out, so the first point sets all four of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const float* m = clip.m;
    for (int i = 0; i < n; ++i) {
        const float x = pts[i].x, y = pts[i].y, z = pts[i].z;
        // The w of the clip position. At or behind the eye the division below would flip or blow
        // up the point, so the answer falls back to the whole area.
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (cw <= 1e-4f) return {0, 0, w, h};
        const float cx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / cw;
        const float cy = (m[1] * x + m[5] * y + m[9] * z + m[13]) / cw;
        x0 = std::min(x0, cx);
        x1 = std::max(x1, cx);
        y0 = std::min(y0, cy);
        y1 = std::max(y1, cy);
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Maps -1..1 to 0..size: in a frame 800 wide, 0.25 lands at (0.125 + 0.5) * 800 = 500.
    auto px = [](float ndc, float size) { return (ndc * 0.5f + 0.5f) * size; };
    // Far outside: clamp before converting, so huge values stay in range.
    x0 = std::clamp(px(x0, fw), -1.0f, fw + 1);
    x1 = std::clamp(px(x1, fw), -1.0f, fw + 1);
    y0 = std::clamp(px(y0, fh), -1.0f, fh + 1);
    y1 = std::clamp(px(y1, fh), -1.0f, fh + 1);
    // Rounded outwards with a pixel to spare on each side: 500.3 to 510.2 becomes 499 to 512, the
    // right end being exclusive. The result may reach slightly beyond the frame.
    return {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
            static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

// Pixels covered by the box [mn, mx].
PixelRect projectBox(const Matrix4x4& clip, Vector3 mn, Vector3 mx, int w, int h) {
    // The bits of i choose the corner: 5 is binary 101, so it takes the largest x, the smallest y
    // and the largest z. Projection keeps straight lines straight, so the eight corners bound the
    // whole box.
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    return projectPoints(clip, corners, 8, w, h);
}

// A particle as it is drawn now: its size and colour at its age.
struct SpriteLook {
    float size;
    Color color;
    // The alpha limit is about where toByte would give 0 anyway: 0.002 * 255 is 0.51, just past
    // the rounding point.
    bool Shown() const { return color.a > 0.002f && size > 0; }
};

SpriteLook spriteLook(const ParticleSystem& ps, const ParticleSystem::Particle& p) {
    // A lifetime of zero or less counts as fully aged, which also avoids the division. Survey and
    // drawParticles share this function, so the rectangles surveyed fit the sprites drawn. At age
    // 0.5 of a lifetime of 2, t is 0.25, and a sizeEnd of 0 leaves 0.75 of the size.
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = p.color;
    c.r *= Mathf::Lerp(1.0f, ps.colorEnd.r, t);
    c.g *= Mathf::Lerp(1.0f, ps.colorEnd.g, t);
    c.b *= Mathf::Lerp(1.0f, ps.colorEnd.b, t);
    // Two fades multiply here: alphaEnd and colorEnd.a both at 0.5 leave a quarter of the alpha at
    // the end of life.
    c.a *= Mathf::Lerp(1.0f, ps.alphaEnd, t) * Mathf::Lerp(1.0f, ps.colorEnd.a, t);
    return {p.size * Mathf::Lerp(1.0f, ps.sizeEnd, t), c};
}

void keyCamera(DrawKey& k, const Camera& c) {
    // The camera's position and rotation enter through the view matrix. A new camera setting that
    // affects the picture has to be added here, or partial redraws would leave stale pixels.
    k.Add(c.ViewMatrix().m).Add(c.ProjectionMatrix().m).Add(c.clearFlags);
    k.Add(c.backgroundColor).Add(c.cullingMask).Add(c.depth);
}

}  // namespace

void SceneRenderer::KeyWhole(DrawKey& k) const {
    k.Add(cameras.size());
    for (const Camera* c : cameras) keyCamera(k, *c);
    // Whether there is a light goes in by itself, so one that appears or vanishes changes the key.
    // The light's matrix matters because its forward axis is the light direction.
    k.Add(light != nullptr);
    if (light) k.Add(lightWorld.m).Add(light->color).Add(light->ambient).Add(light->intensity);
}

void SceneRenderer::Survey(FrameDamage& damage, int w, int h) {
    // Worked out once per camera, since the loops below need them for each item and particle.
    Matrix4x4 viewProj[8];
    const size_t camCount = std::min<size_t>(cameras.size(), 8);
    Vector3 camRight[8], camUp[8];  // what a particle's sprite faces (drawParticles)
    for (size_t c = 0; c < camCount; ++c) {
        viewProj[c] = cameras[c]->ProjectionMatrix() * cameras[c]->ViewMatrix();
        const Quaternion rot = cameras[c]->GetTransform().Rotation();
        camRight[c] = rot * Vector3::Right();
        camUp[c] = rot * Vector3::Up();
    }
    if (cameras.size() > camCount) {  // more than any scene has: just redraw everything
        // Returning here leaves the rectangles at EVERYWHERE and the emitters unsurveyed, so the
        // draws cull nothing by mistake.
        damage.AddEverywhere(0);
        return;
    }
    for (Item& it : items) {
        // This key must cover whatever drawItems feeds to the GPU for the item. The upload count
        // stands for the mesh contents, which can change while the pointer stays the same.
        DrawKey k;
        k.Add(it.mesh).Add(it.mesh->uploads).Add(it.world.m).Add(it.color).Add(it.tiling);
        k.Add(it.offset).Add(it.tex).Add(it.ramp).Add(it.layer).Add(it.queue).Add(it.target);
        k.Add(it.blend).Add(it.sampler).Add(it.lit);
        PixelRect where;
        for (size_t c = 0; c < camCount; ++c)
            if (cameras[c]->SeesLayer(it.layer))
                where.Include(projectBox(viewProj[c] * it.world, it.mesh->boundsMin,
                                         it.mesh->boundsMax, w, h));
        // Kept for DrawsFor and DrawCamera, which test it against the region of the pass. It is
        // the union over the cameras that see the layer.
        it.screen = where;
        damage.Add(k.Value(), where);
    }
    // One rectangle per particle, the hidden ones included, so that firstSprite + k is the
    // rectangle of particle k when drawParticles looks it up.
    spriteRects.clear();
    for (Emitter& e : emitters) {
        const ParticleSystem& ps = *e.system;
        const bool local = ps.simulationSpace == ParticleSystem::Space::Local;
        e.firstSprite = spriteRects.size();
        e.surveyed = true;
        DrawKey k;
        k.Add(e.tex).Add(e.additive).Add(e.layer).Add(local).Add(ps.sizeEnd).Add(ps.alphaEnd);
        k.Add(ps.colorEnd).Add(ps.aspect).Add(ps.ParticleCount());
        // Particles in world space do not move with the emitter, so its matrix would only cause
        // needless redraws there.
        if (local) k.Add(e.world.m);
        PixelRect where;
        pieces.clear();
        for (int i = 0; i < ps.ParticleCount(); ++i) {
            const ParticleSystem::Particle& p = ps.Particles()[i];
            k.Add(p.position).Add(p.age).Add(p.lifetime).Add(p.size).Add(p.rotation).Add(p.color);
            const SpriteLook look = spriteLook(ps, p);
            // Added before the test below, to keep the indices in step. The reference holds until
            // the next emplace_back, at the next particle.
            PixelRect& sprite = spriteRects.emplace_back();
            if (!look.Shown()) continue;
            const Vector3 pos = local ? e.world.MultiplyPoint(p.position) : p.position;
            // The corners drawParticles gives it, at its size now (a cube around the largest
            // it can grow to is seen nearer and bigger), a hair wider for rounding.
            const float rad = p.rotation * DEG2RAD;
            // Follows the corner formula in drawParticles; the two must change together, or a
            // sprite could be drawn outside its surveyed rectangle and be cut off.
            const float cs = std::cos(rad), sn = std::sin(rad);
            const float halfW = look.size * 0.5f + 1e-3f;
            // aspect is width over height: at 2, a sprite of size 1 has a half width of 0.5 and a
            // half height of 0.25, before the margin.
            const float halfH = look.size * 0.5f / ps.aspect + 1e-3f;
            for (size_t c = 0; c < camCount; ++c)
                if (cameras[c]->SeesLayer(e.layer)) {
                    const Vector3 ax = (camRight[c] * cs + camUp[c] * sn) * halfW;
                    const Vector3 ay = (camUp[c] * cs - camRight[c] * sn) * halfH;
                    const Vector3 corners[4] = {pos - ax - ay, pos + ax - ay, pos + ax + ay,
                                                pos - ax + ay};
                    pieces.push_back(projectPoints(viewProj[c], corners, 4, w, h));
                    where.Include(pieces.back());
                    sprite.Include(pieces.back());
                }
        }
        e.screen = where;
        // Passes the separate sprite rectangles along with their union, since a few scattered
        // sprites can cover far less than the box around them.
        damage.AddPieces(k.Value(), where, pieces.data(), pieces.size());
    }
}

SceneRenderer::SceneRenderer(GlTextures& t, GlMeshes& m, RenderStats& s)
    : textures(t), meshes(m), stats(s) {}

SceneRenderer::~SceneRenderer() {
    // Zero until Init has made it. The GL context must still be current here.
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
}

bool SceneRenderer::Init(const ProgramCache* cache) {
    // Kept for the programs built later. Only the textured mesh program is needed for success: it
    // can draw what the plain and per-vertex ones would, and they and the particle program wait
    // for CompileDeferred or first use.
    programCache = cache;
    if (!meshProgram.Build("mesh", MESH_VS, MESH_FS, programCache)) return false;
    meshUniforms.Find(meshProgram);

    // Room for a busy scene up front; growing later is a one-off.
    items.reserve(4096);
    external.reserve(256);
    order.reserve(4096);
    externalOrder.reserve(256);
    instances.reserve(4096);
    emitters.reserve(256);
    emitterOrder.reserve(256);
    cameras.reserve(8);
    canvases.reserve(16);
    // Also the limit of quads drawn per camera and pass, not just a reservation: 4096 quads are
    // 16384 vertices, within reach of the 16-bit indices.
    particleCapacity = 4096;
    particleVerts.reserve(particleCapacity * 4);
    pieces.reserve(particleCapacity);
    spriteRects.reserve(particleCapacity);

    instanceStream.Init();
    particleStream.Init();

    glGenVertexArrays(1, &particleVao);
    // The index buffer binding is recorded in the vertex array, so it is bound while that is
    // current, and drawParticles need not bind it again. quads must have been set through
    // ShareQuadIndices by now.
    glBindVertexArray(particleVao);
    quads->Bind();
    glBindVertexArray(0);

    // Without the generated ramps a "_Target" still reads as a tone: a grey ramp.
    unsigned char grey[256 * 4 * 4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = grey + (y * 256 + x) * 4;
            // Runs from 80 at x = 0 to 255 at x = 255; x = 128 gives 80 + 87 = 167. The four rows
            // are alike.
            unsigned char v = static_cast<unsigned char>(80 + x * 175 / 255);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    greyRamp = textures.Put("<grey ramp>", 256, 4, grey).id;
    return true;
}

GLuint SceneRenderer::rampFor(const Material& m) {
    // A material without "_Target" gets the white texture, so the shader's ramp factor is 1 and
    // needs no branch. Otherwise a ramp named by the material comes first, then the default for
    // its shader.
    if (!m.HasFloat("_Target")) return textures.White().id;
    const std::string* path = &BLOCK_RAMP;
    if (const TextureSlot* s = m.GetTexture("_RampTex"); s && !s->path.empty())
        path = &s->path;
    else if (contains(m.Shader(), "Background"))
        path = &BACKGROUND_RAMP;
    const GlTexture& t = textures.Get(*path);
    return t.missing ? greyRamp : t.id;
}

bool SceneRenderer::makeItem(const MeshRenderer& r, const Matrix4x4& world, int layer, Item& it) {
    // Without a GL mesh nothing has been written to it yet, and the caller drops the item.
    const GlMesh* gm = meshes.Get(r.GetMesh());
    if (!gm) return false;
    const Material& m = r.SharedMaterial();
    it.mesh = gm;
    it.world = world;
    // A mirroring transform turns the triangles' winding over; drawItems needs to know this for
    // culling.
    it.mirrored = det3(world.m) < 0;
    const Color c = m.GetColor();
    it.color = {c.r * r.tint.r, c.g * r.tint.g, c.b * r.tint.b, c.a * r.tint.a};
    it.layer = layer;
    it.queue = m.renderQueue;
    it.target = m.GetFloat("_Target", 0);
    it.ramp = rampFor(m);
    const TextureSlot* main = m.GetTexture("_MainTex");
    const GlTexture& tex = main ? textures.Get(main->path) : textures.White();
    it.tex = tex.id;
    // The renderer's part of the texture first, then the material's tiling and offset.
    const Vector2 tiling = main ? main->tiling : Vector2{1, 1};
    // The shader works out uv * tiling + offset, so both steps are folded into one. With uvScale
    // 0.5, uvOffset 0.5, tiling 2 and offset 0.1, tiling becomes 1 and offset 0.5 * 2 + 0.1 = 1.1.
    it.tiling = {r.uvScale.x * tiling.x, r.uvScale.y * tiling.y};
    // A vertex at most every eight texel rows: the interpolated colour stays within a
    // rounding step of the filtered one for a smooth ramp.
    it.perVertex = tex.smoothAlongV &&
                   gm->widestVGap * std::fabs(it.tiling.y) * static_cast<float>(tex.height) <= 8.0f;
    const Vector2 offset = main ? main->offset : Vector2{0, 0};
    it.offset = {r.uvOffset.x * tiling.x + offset.x, r.uvOffset.y * tiling.y + offset.y};
    it.sampler = textures.Sampler(GlTextures::Repeats(it.tiling.x, it.offset.x),
                                  GlTextures::Repeats(it.tiling.y, it.offset.y));
    // DrawCamera may replace this for its camera. Items queued by QueueExternal keep the ordinary
    // sampler.
    it.drawSampler = it.sampler;
    it.texSize = {static_cast<float>(tex.width), static_cast<float>(tex.height)};
    const std::string& sh = m.Shader();
    // 0 is opaque, 1 alpha blended, 2 additive. Additive is tested first, so an additive material
    // also marked transparent stays additive.
    it.blend = contains(sh, "Additive") ? 2 : (m.transparent || m.renderQueue >= 2500) ? 1 : 0;
    it.lit =
        r.receiveLight && sh != "Unlit" && sh != "Shadow" && sh != "UI" && !contains(sh, "Unlit");
    it.depth = 0;
    // Until Survey narrows it, the item passes the cull test of whichever region is drawn.
    it.screen = EVERYWHERE;
    return true;
}

void SceneRenderer::walk(const Transform& t, const Matrix4x4& parent) {
    const GameObject& o = t.GetGameObject();
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    Matrix4x4 world = parent * Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // Canvases are looked for in a pass of their own, so the result does not depend on component
    // order: a mesh on the same object is not collected even when it comes before the canvas.
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        Component* comp = c.get();
        if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
            canvases.push_back(canvas);
            return;  // the UI pass draws everything below a canvas
        }
    }
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        Component* comp = c.get();
        if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
            Item it;
            if (makeItem(*mr, world, o.Layer(), it)) items.push_back(it);
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
            // An emitter without live particles is left out, so it does not count in DrawsFor.
            if (ps->ParticleCount() > 0) {
                const GlTexture& tex = textures.Get(ps->texture);
                emitters.push_back({ps, world, o.Layer(), tex.id, ps->additive, EVERYWHERE});
            }
        } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
            cameras.push_back(cam);
        } else if (auto* l = dynamic_cast<Light*>(comp)) {
            // The first enabled light in scene order wins; later ones are ignored.
            if (!light) {
                light = l;
                lightWorld = world;
            }
        }
    }
    for (const Transform* ch : t.Children()) walk(*ch, world);
}

void SceneRenderer::Collect(const Scene& scene) {
    // Clearing keeps the vectors' capacity, so a steady scene does not allocate here. The light
    // must be reset as well, or the first-light test in walk would keep the old pointer.
    items.clear();
    emitters.clear();
    cameras.clear();
    canvases.clear();
    light = nullptr;
    Matrix4x4 identity;
    for (const Transform* root : scene.Roots()) walk(*root, identity);
    // Stable by scene order for equal depths (insertion sort: a handful of cameras).
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j - 1]->depth > cameras[j]->depth; --j)
            std::swap(cameras[j - 1], cameras[j]);
}

void SceneRenderer::setBlend(uint8_t blend) {
    // Blended draws test depth but do not write it, so one transparent surface does not hide
    // another drawn after it. Additive leaves the target's alpha alone; alpha blending computes a
    // + d * (1 - a), which keeps a target alpha of 1 at 1.
    if (blend == 0) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (blend == 2)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
    }
}

void SceneRenderer::drawItems(const std::vector<Item>& list, const std::vector<uint32_t>& ord,
                              const Matrix4x4& viewProj) {
    if (ord.empty()) return;
    // Instances are laid out in the order of ord, so a run of neighbours in ord is also one
    // unbroken stretch of the buffer.
    instances.clear();
    for (uint32_t idx : ord) {
        const Item& it = list[idx];
        Instance in;
        std::memcpy(in.m, it.world.m, sizeof in.m);
        in.color[0] = it.color.r;
        in.color[1] = it.color.g;
        in.color[2] = it.color.b;
        in.color[3] = it.color.a;
        in.st[0] = it.tiling.x;
        in.st[1] = it.tiling.y;
        in.st[2] = it.offset.x;
        in.st[3] = it.offset.y;
        // The shader reads x as the position along the ramp and y as the lighting switch, tested
        // against 0.5.
        in.params[0] = it.target;
        in.params[1] = it.lit ? 1.0f : 0.0f;
        in.params[2] = in.params[3] = 0;
        instances.push_back(in);
    }
    const GLuint instanceBuffer =
        instanceStream.Upload(instances.data(), instances.size() * sizeof(Instance));

    // Fallback light for a scene that has none.
    Vector3 dir{0.3f, -0.8f, 0.5f};
    Color lc{1, 1, 1, 1}, amb{0.6f, 0.6f, 0.62f, 1};
    float intensity = 1;
    if (light) {
        // The light shines along its forward axis; the shader negates this before comparing it
        // with the normal.
        dir = lightWorld.MultiplyVector(Vector3::Forward());
        lc = light->color;
        amb = light->ambient;
        intensity = light->intensity;
    }
    dir = dir.Normalized();
    const bool plainBuilt = plainMeshProgram.Id() != 0;
    const GlProgram* programs[3] = {&meshProgram, &plainMeshProgram, &perVertexProgram};
    const MeshUniforms* uniforms[3] = {&meshUniforms, &plainUniforms, &perVertexUniforms};
    // Uniforms belong to a program, so each one that is built gets its own copy. Counting down
    // leaves the textured program in use, as lastProgram = 0 assumes below.
    for (int p = 2; p >= 0; --p) {
        if (!programs[p]->Id()) continue;
        const MeshUniforms& u = *uniforms[p];
        programs[p]->Use();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform1i(u.mainTex, 0);
        glUniform1i(u.ramp, 1);
        glUniform3f(u.lightDir, dir.x, dir.y, dir.z);
        glUniform3f(u.lightColor, lc.r * intensity, lc.g * intensity, lc.b * intensity);
        glUniform3f(u.ambient, amb.r, amb.g, amb.b);
    }
    const GLuint white = textures.White().id;
    int lastProgram = 0;  // the textured program is in use
    glBindSampler(1, textures.ClampSampler());

    // Seen through a view-projection of negative determinant (OpenGL's own, which turns
    // depth around) a right-handed mesh's outside winds counter-clockwise; a positive one
    // (a view that also turns an axis around) shows it clockwise.
    const bool cameraTurns = det4(viewProj.m) > 0;
    int lastFacing = 0;
    glDisable(GL_CULL_FACE);
    size_t i = 0;
    // No blend mode is -1 and no texture or sampler in use is 0, so the first run sets its state.
    int lastBlend = -1;
    GLuint lastTex = 0, lastRamp = 0, lastSampler = 0;
    while (i < ord.size()) {
        const Item& first = list[ord[i]];
        // Extends the run while the items share mesh, textures and state. The order A A B with two
        // meshes gives two draws, of 2 and 1 instances.
        size_t j = i + 1;
        while (j < ord.size()) {
            const Item& o = list[ord[j]];
            if (o.mesh != first.mesh || o.tex != first.tex || o.ramp != first.ramp ||
                o.blend != first.blend || o.drawSampler != first.drawSampler ||
                o.perVertex != first.perVertex || o.mirrored != first.mirrored)
                break;
            ++j;
        }
        // Back faces of a closed opaque mesh lie behind its front faces. Which way the front
        // faces wind on screen: the mesh's outside winding, turned over by a mirroring
        // transform and by a camera whose projection does so.
        int facing = 0;  // 0 both sides, 1 counter-clockwise fronts, -1 clockwise fronts
        if (first.blend == 0 && first.mesh->outside != OutsideWinding::None) {
            const bool ccwOutside = first.mesh->outside == OutsideWinding::CounterClockwise;
            // Each of the two flips turns the winding over, and both together cancel. A
            // counter-clockwise outside with neither gives 1, with a mirrored transform alone -1,
            // and with both 1 again.
            facing = ccwOutside != (first.mirrored != cameraTurns) ? 1 : -1;
        }
        if (facing != lastFacing) {
            if (facing == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                // Culling is switched on only when coming from both sides; between the two
                // windings just the front face changes.
                if (lastFacing == 0) glEnable(GL_CULL_FACE);
                glFrontFace(facing > 0 ? GL_CCW : GL_CW);
            }
            lastFacing = facing;
        }
        if (first.blend != lastBlend) {
            setBlend(first.blend);
            lastBlend = first.blend;
        }
        // Until the plain program is built, white-textured items go through the textured one and
        // come out the same.
        const bool plain = plainBuilt && first.tex == white;
        const int program = plain ? 1 : perVertexDraws(first) ? 2 : 0;
        if (program != lastProgram) {
            programs[program]->Use();
            lastProgram = program;
        }
        if (first.tex != lastTex) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.tex);
            lastTex = first.tex;
        }
        if (first.drawSampler != lastSampler) {
            glBindSampler(0, first.drawSampler);
            lastSampler = first.drawSampler;
        }
        if (first.ramp != lastRamp) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, first.ramp);
            lastRamp = first.ramp;
        }
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(Instance);
        // OpenGL ES 3.0 has no first-instance argument for the draw, so a run is selected by
        // moving the attribute pointers: base skips the i instances before it.
        const size_t base = i * sizeof(Instance);
        for (GLuint a = 0; a < 7; ++a) {
            GLuint loc = ATTR_INSTANCE + a;
            glEnableVertexAttribArray(loc);
            // Seven vec4 attributes of 16 bytes each: four matrix columns, colour, tiling and
            // offset, params at byte 96. These pointers are stored in the mesh's own vertex array,
            // so they are set again for each run.
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + a * 16));
            // Advances once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        // Programs 1 and 2 share the fragment shader that fetches no texture, so both count here.
        if (program != 0) ++stats.untexturedDraws;
        if (program == 0 && first.drawSampler != first.sampler) ++stats.levelZeroDraws;
        stats.instances += static_cast<int>(j - i);
        i = j;
    }
    // Hands back a known state: unit 0 active, blending off, depth writes on, no culling. A later
    // depth clear depends on those writes.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    setBlend(0);
    if (lastFacing != 0) glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

bool SceneRenderer::DrawsFor(const Camera& camera) const {
    // Uses the same layer and region tests as DrawCamera, so the caller can skip the depth clear
    // when that would draw nothing.
    for (const Item& it : items)
        if (camera.SeesLayer(it.layer) && !it.screen.Intersect(cull).Empty()) return true;
    for (const Emitter& e : emitters)
        if (camera.SeesLayer(e.layer) && !e.screen.Intersect(cull).Empty()) return true;
    return false;
}

void SceneRenderer::DrawCamera(const Camera& camera) {
    const Matrix4x4 view = camera.ViewMatrix();
    const Matrix4x4 viewProj = camera.ProjectionMatrix() * view;
    order.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (!camera.SeesLayer(it.layer) || it.screen.Intersect(cull).Empty()) continue;
        // The distance of the object's origin, taken from the matrix's translation column. Only
        // blended items are sorted by it, so the rest skip the work.
        if (it.blend)
            it.depth = view.MultiplyPoint({it.world.m[12], it.world.m[13], it.world.m[14]}).z;
        // Chosen anew for each camera, since the same item may be magnified in one view and shrunk
        // in another.
        it.drawSampler =
            onlyMagnified(it, viewProj) ? textures.LevelZeroTwin(it.sampler) : it.sampler;
        order.push_back(static_cast<uint32_t>(i));
    }
    const std::vector<Item>& list = items;
    std::sort(order.begin(), order.end(), [&list](uint32_t a, uint32_t b) {
        const Item& x = list[a];
        const Item& y = list[b];
        bool bx = x.blend != 0, by = y.blend != 0;
        // Opaque before blended: blended surfaces need the finished picture and depth behind them.
        if (bx != by) return by;
        // Opaque background (the sky) after the opaque rest: the depth test then skips it
        // wherever something stands in front, instead of shading it to be drawn over.
        if (!bx) {
            const bool gx = x.queue < GEOMETRY_QUEUE, gy = y.queue < GEOMETRY_QUEUE;
            if (gx != gy) return gy;
        }
        if (x.queue != y.queue) return x.queue < y.queue;
        if (bx && x.depth != y.depth) return x.depth > y.depth;  // far first
        // From here on the order is free for the picture, so equal state is brought together to
        // give drawItems longer runs.
        if (x.blend != y.blend) return x.blend < y.blend;
        if (x.tex != y.tex) return x.tex < y.tex;
        if (x.ramp != y.ramp) return x.ramp < y.ramp;
        if (x.sampler != y.sampler) return x.sampler < y.sampler;
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        // The index settles ties. std::sort is not stable, and without this equal items could
        // change places between frames.
        return a < b;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Particles come last, so they are tested against the depth of the opaque meshes.
    drawItems(items, order, viewProj);
    drawParticles(camera, viewProj);
}

bool SceneRenderer::onlyMagnified(const Item& it, const Matrix4x4& viewProj) const {
    // Limited to flat meshes, whose texture mapping is described by the single flatUv. Items that
    // fetch no texture in the fragment shader would gain nothing from the other sampler.
    if (!it.mesh->flat || it.perVertex || it.tex == textures.White().id) return false;
    const TexelFootprint footprint{
        {it.texSize.x * std::fabs(it.tiling.x), it.texSize.y * std::fabs(it.tiling.y)},
        viewportW,
        viewportH};
    // Below one texel per pixel the level of detail is negative: magnification, level 0.
    // The margin covers the rasteriser's rounding of the derivatives.
    return MaxTexelsPerPixel(viewProj * it.world, it.mesh->flatUv, footprint) < 0.97f;
}

void SceneRenderer::MeshUniforms::Find(const GlProgram& program) {
    // Locations belong to one linked program, so this runs after each successful build, into that
    // program's own set.
    viewProj = program.Uniform("uViewProj");
    mainTex = program.Uniform("uMainTex");
    ramp = program.Uniform("uRamp");
    lightDir = program.Uniform("uLightDir");
    lightColor = program.Uniform("uLightColor");
    ambient = program.Uniform("uAmbient");
}

bool SceneRenderer::buildParticleProgram() {
    // The result says whether this call did a build, not whether the build worked; Id() tells
    // that. Setting the flag before building keeps a failed program from being tried again.
    if (particlesTried) return false;
    particlesTried = true;
    if (!particleProgram.Build("particle", PARTICLE_VS, PARTICLE_FS, programCache)) return true;
    pViewProj = particleProgram.Uniform("uViewProj");
    pTex = particleProgram.Uniform("uTex");
    return true;
}

bool SceneRenderer::CompileDeferred() {
    // One build a call, in the order particle, per-vertex, plain; a program already tried is
    // passed over at once. When this returns false, all three have been tried.
    if (buildParticleProgram()) return true;
    if (buildPerVertexProgram()) return true;
    if (plainTried) return false;
    plainTried = true;
    // Until it is built (or when it fails) the textured program draws these too, the same.
    if (plainMeshProgram.Build("mesh-plain", MESH_VS, MESH_PLAIN_FS, programCache))
        plainUniforms.Find(plainMeshProgram);
    return true;
}

bool SceneRenderer::buildPerVertexProgram() {
    if (perVertexTried) return false;
    perVertexTried = true;
    // Paired with the plain fragment shader, since the vertex stage has already multiplied the
    // texture in. The temporary string lives until Build returns.
    if (perVertexProgram.Build("mesh-per-vertex", perVertexSource().c_str(), MESH_PLAIN_FS,
                               programCache))
        perVertexUniforms.Find(perVertexProgram);
    return true;
}

void SceneRenderer::drawParticles(const Camera& camera, const Matrix4x4& viewProj) {
    emitterOrder.clear();
    for (size_t i = 0; i < emitters.size(); ++i)
        if (camera.SeesLayer(emitters[i].layer) && !emitters[i].screen.Intersect(cull).Empty())
            emitterOrder.push_back(static_cast<uint32_t>(i));
    if (emitterOrder.empty()) return;
    const std::vector<Emitter>& em = emitters;
    std::sort(emitterOrder.begin(), emitterOrder.end(), [&em](uint32_t a, uint32_t b) {
        // Alpha-blended emitters come before additive ones, then equal textures together, so that
        // neighbours can share a run. The index keeps ties steady.
        if (em[a].additive != em[b].additive) return !em[a].additive;
        if (em[a].tex != em[b].tex) return em[a].tex < em[b].tex;
        return a < b;
    });
    const Quaternion camRot = camera.GetTransform().Rotation();
    // The camera's own axes, so that the sprites face it. Survey uses the same pair.
    const Vector3 right = camRot * Vector3::Right();
    const Vector3 up = camRot * Vector3::Up();

    particleVerts.clear();
    struct Run {
        GLuint tex;
        bool additive;
        size_t firstQuad, quads;
    };
    Run runs[64];
    size_t runCount = 0;
    for (uint32_t ei : emitterOrder) {
        const Emitter& e = emitters[ei];
        const ParticleSystem& ps = *e.system;
        const bool local = ps.simulationSpace == ParticleSystem::Space::Local;
        // The rectangles are of use only for a pass over part of the frame; without them each
        // visible particle is drawn.
        const PixelRect* sprites =
            e.surveyed && !(cull == EVERYWHERE) ? &spriteRects[e.firstSprite] : nullptr;
        size_t quadsBefore = particleVerts.size() / 4;
        for (int k = 0; k < ps.ParticleCount(); ++k) {
            // Once the capacity is reached, the remaining particles of this camera are dropped.
            if (particleVerts.size() + 4 > particleCapacity * 4) break;
            if (sprites && sprites[k].Intersect(cull).Empty()) continue;
            const ParticleSystem::Particle& p = ps.Particles()[k];
            const SpriteLook look = spriteLook(ps, p);
            if (!look.Shown()) continue;
            const float size = look.size;
            const Color c = look.color;
            Vector3 pos = local ? e.world.MultiplyPoint(p.position) : p.position;
            float rad = p.rotation * DEG2RAD;
            // Cosine and sine already carry half the size. At 90 degrees cs is 0 and sn is half
            // the size, so ax points along up and ay along minus right.
            float cs = std::cos(rad) * size * 0.5f, sn = std::sin(rad) * size * 0.5f;
            Vector3 ax = right * cs + up * sn;
            Vector3 ay = (up * cs - right * sn) / ps.aspect;
            const uint8_t col[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
            const Vector3 corners[4] = {pos - ax - ay, pos + ax - ay, pos + ax + ay, pos - ax + ay};
            // In step with corners: lower left, lower right, upper right, upper left. The shared
            // quad indices rely on four vertices per quad in this order.
            static constexpr float UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int v = 0; v < 4; ++v) {
                ParticleVertex pv;
                pv.pos[0] = corners[v].x;
                pv.pos[1] = corners[v].y;
                pv.pos[2] = corners[v].z;
                pv.uv[0] = UV[v][0];
                pv.uv[1] = UV[v][1];
                std::memcpy(pv.color, col, 4);
                particleVerts.push_back(pv);
            }
        }
        size_t added = particleVerts.size() / 4 - quadsBefore;
        if (!added) continue;
        // Quads of consecutive emitters lie next to each other in the buffer, so one with the same
        // texture and blending just lengthens the last run.
        if (runCount > 0 && runs[runCount - 1].tex == e.tex &&
            runs[runCount - 1].additive == e.additive)
            runs[runCount - 1].quads += added;
        else if (runCount < 64)
            runs[runCount++] = {e.tex, e.additive, quadsBefore, added};
        else
            runs[runCount - 1].quads += added;  // beyond 64 kinds: drawn with the last one
    }
    if (particleVerts.empty()) return;
    buildParticleProgram();  // needed before its turn: now
    // If the program failed to build, particles are left out and the rest of the frame goes on.
    if (!particleProgram.Id()) return;
    stats.particles += static_cast<int>(particleVerts.size() / 4);
    const GLuint vbo =
        particleStream.Upload(particleVerts.data(), particleVerts.size() * sizeof(ParticleVertex));
    particleProgram.Use();
    glUniformMatrix4fv(pViewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(pTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, textures.ClampSampler());
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    for (size_t r = 0; r < runCount; ++r) {
        setBlend(runs[r].additive ? 2 : 1);
        glBindTexture(GL_TEXTURE_2D, runs[r].tex);
        // Six 16-bit indices per quad: a run starting at quad 10 begins at byte 10 * 6 * 2 = 120
        // of the index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(runs[r].quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(runs[r].firstQuad * 6 * sizeof(uint16_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    // Turns depth writes back on, which the next depth clear needs.
    setBlend(0);
}

void SceneRenderer::QueueExternal(const MeshRenderer& r, const Matrix4x4& world, float alpha) {
    Item it;
    if (!makeItem(r, world, 0, it)) return;
    it.color.a *= alpha;
    // An opaque material has to start blending to fade at all; one that is already blended or
    // additive keeps its mode.
    if (alpha < 1.0f && it.blend == 0) it.blend = 1;
    // The index is taken before the push, so it names the new item. Queueing order is drawing
    // order, as this list is not sorted.
    externalOrder.push_back(static_cast<uint32_t>(external.size()));
    external.push_back(it);
}

void SceneRenderer::FlushExternal(const Matrix4x4& viewProj) {
    if (external.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // These items do not go through Survey or the cull test, so what was queued is drawn whole,
    // cut only by the scissor.
    drawItems(external, externalOrder, viewProj);
    glDisable(GL_DEPTH_TEST);
    // Both lists go together, since externalOrder holds indices into external.
    external.clear();
    externalOrder.clear();
}

}  // namespace Engine
