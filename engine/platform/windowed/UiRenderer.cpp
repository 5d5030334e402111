/*
 * Walks a canvas's object tree and turns its images and text into quads for the batch, in tree
 * order so that later objects cover earlier ones. Alpha, clip and turn pass down by value, while
 * canvas units become pixels through factor. Meshes are queued with the scene renderer: walk
 * flushes the quads before queueing one, and beforeQuads draws the queue before more quads arrive.
 * SurveyCanvas makes the same walk but records what would be drawn. Begin, FillRect, Label and End
 * draw directly in pixels without a canvas.
 */
#include "engine/platform/windowed/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// The same pixel space as the quads, origin at the lower left, so meshes line up with them. The
// depth range leaves room for meshes scaled up to pixels.
Matrix4x4 uiProjection(int w, int h) {
    return Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -4000, 4000);
}

// w is not tested: with x, y and z near 0 it is 1 or -1, and both mean no rotation.
bool isIdentity(Quaternion q) {
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f;
}

}  // namespace

// The map is x' = a x + c y + tx, y' = b x + d y + ty. The new turn is applied first and the
// existing map second, so a child turns inside its already turned parent. Turning 90 degrees about
// (10, 0) on top of the identity takes (20, 0) to (10, 10).
UiRenderer::Affine UiRenderer::Affine::Rotated(float degrees, Vector2 pivot) const {
    const float r = degrees * DEG2RAD, cs = std::cos(r), sn = std::sin(r);
    // R about the pivot: p -> pivot + R (p - pivot); then this map.
    const float rtx = pivot.x - (cs * pivot.x - sn * pivot.y);
    const float rty = pivot.y - (sn * pivot.x + cs * pivot.y);
    Affine o;
    o.a = a * cs + c * sn;
    o.b = b * cs + d * sn;
    o.c = -a * sn + c * cs;
    o.d = -b * sn + d * cs;
    o.tx = a * rtx + c * rty + tx;
    o.ty = b * rtx + d * rty + ty;
    o.identity = false;
    return o;
}

UiRenderer::UiRenderer(GlTextures& t, SceneRenderer& s, FontAtlas& f, UiBatch& b)
    : textures(t), scene(s), font(f), batch(b) {}

// Draws meshes still waiting, so that the quads about to be added cover them. It has to run before
// batch.Add, and does nothing in a survey, where no mesh is queued.
void UiRenderer::beforeQuads() {
    if (batch.Surveying() || !scene.HasExternal()) return;
    batch.Flush();
    scene.FlushExternal(uiProjection(width, height));
}

// Both pointers are needed: the batch reports quads, while walk reports meshes through survey.
// Both are cleared afterwards, or the next DrawCanvas would draw nothing.
void UiRenderer::SurveyCanvas(Canvas& canvas, int w, int h, FrameDamage& damage) {
    survey = &damage;
    batch.SetSurvey(&damage);
    DrawCanvas(canvas, w, h);
    batch.SetSurvey(nullptr);
    survey = nullptr;
}

// The size and factor are set before the walk because the drawing methods read them.
void UiRenderer::DrawCanvas(Canvas& canvas, int w, int h) {
    width = w;
    height = h;
    factor = canvas.ScaleFactor();
    depthCleared = false;
    batch.Begin(w, h);
    WalkState s{};
    s.alpha = 1;
    // Starting from the game area lets subtrees be skipped once their clip lies wholly outside it.
    s.clip = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s.viewportCount = 0;
    walk(canvas.GetGameObject(), s, Matrix4x4{});
    // Meshes that no quad followed are still queued at this point.
    beforeQuads();
    batch.Flush();
}

// Goes over the components twice, first gathering what affects the whole object and then drawing,
// so a CanvasGroup listed after an Image still fades it. Inactive objects, and those faded to
// nothing, end the walk for their children too.
void UiRenderer::walk(GameObject& o, const WalkState& parent, const Matrix4x4& parent3d) {
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    // A copy, so changes reach the children but not the siblings.
    WalkState s = parent;
    const RectTransform* rt = nullptr;
    const ScrollRect* scroll = nullptr;
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        Component* comp = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(comp))
            rt = r;
        else if (auto* g = dynamic_cast<CanvasGroup*>(comp))
            s.alpha *= g->alpha;
        else if (auto* sr = dynamic_cast<ScrollRect*>(comp))
            scroll = sr;
    }
    if (s.alpha <= 0.001f) return;
    const Transform& t = o.GetTransform();
    Matrix4x4 m3d;
    if (rt) {
        // A viewport clips what lies below it.
        for (int i = 0; i < s.viewportCount; ++i)
            if (s.viewports[i] == rt) {
                Rect r = rt->CanvasRect();
                s.clip = s.clip.Intersect({r.x * factor, r.y * factor, (r.x + r.width) * factor,
                                           (r.y + r.height) * factor});
                // The last entry fills the gap, since order does not matter here. Only this
                // branch's copy changes.
                s.viewports[i] = s.viewports[--s.viewportCount];
                break;
            }
        if (scroll) {
            // A scroll rect with a viewport defers clipping until the walk reaches that object;
            // one without clips to its own rectangle at once. The count is held at four.
            if (scroll->viewport && s.viewportCount < 4) {
                s.viewports[s.viewportCount++] = scroll->viewport;
            } else if (!scroll->viewport) {
                Rect r = rt->CanvasRect();
                s.clip = s.clip.Intersect({r.x * factor, r.y * factor, (r.x + r.width) * factor,
                                           (r.y + r.height) * factor});
            }
        }
        Vector2 p = rt->CanvasPivot();
        Vector3 ls = t.LossyScale();
        // A rect object starts its matrix afresh from its position on the canvas, already in
        // pixels, with the accumulated scale. Objects without a rect build on their parent's
        // matrix instead.
        m3d = Matrix4x4::TRS({p.x * factor, p.y * factor, 0}, t.LocalRotation(), ls * factor);
        // Layout ignores turns; drawing turns the object and all below it about its pivot.
        if (!isIdentity(t.LocalRotation()))
            s.turn = s.turn.Rotated(t.LocalRotation().EulerAngles().z, p * factor);
    } else {
        m3d = parent3d * Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    }
    // Comes after the viewport handling, so content scrolled out of view costs no further walking.
    if (s.clip.Empty()) return;
    batch.SetClip(s.clip);
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        Component* comp = c.get();
        if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
            if (FrameDamage* d = survey) {
                // Rare (the flying coin): wherever it is, a change redraws the frame.
                DrawKey k;
                k.Add(mr).Add(m3d.m).Add(s.alpha).Add(mr->GetMesh().get()).Add(mr->tint);
                k.Add(mr->uvScale).Add(mr->uvOffset);
                // The mesh pointer stays the same when its contents are edited; the version makes
                // such an edit change the key.
                k.Add(mr->GetMesh() ? mr->GetMesh()->version : 0u);
                const Material& m = mr->SharedMaterial();
                k.Add(m.GetColor()).Add(m.GetFloat("_Target", 0)).Add(m.renderQueue);
                if (const TextureSlot* t = m.GetTexture("_MainTex"))
                    k.Add(t->tiling).Add(t->offset).Bytes(t->path.data(), t->path.size());
                d->AddEverywhere(k.Value());
                continue;
            }
            // Quads added so far lie beneath the mesh, so they have to reach the target first.
            batch.Flush();
            if (!depthCleared) {
                glClear(GL_DEPTH_BUFFER_BIT);
                depthCleared = true;
            }
            scene.QueueExternal(*mr, m3d, s.alpha);
        } else if (rt) {
            if (auto* img = dynamic_cast<Image*>(comp)) {
                Vector3 ls = t.LossyScale();
                // Corners take the smaller axis scale: under a scale of 2 by 1 the radius is not
                // enlarged. Text below follows the vertical scale.
                drawImage(*img, *rt, s.alpha, std::min(std::fabs(ls.x), std::fabs(ls.y)), s.turn);
            } else if (auto* txt = dynamic_cast<Text*>(comp)) {
                drawText(*txt, *rt, s.alpha, std::fabs(t.LossyScale().y), s.turn);
            }
        }
    }
    for (const Transform* ch : t.Children()) {
        walk(ch->GetGameObject(), s, m3d);
        // The child has left its own clip on the batch.
        batch.SetClip(s.clip);
    }
}

// Works on an upright rectangle in pixels: aspect fit, then linear fill, then mask, and the turn
// last, since the earlier steps move edges along the axes.
void UiRenderer::drawImage(const Image& img, const RectTransform& rt, float alpha, float scale,
                           const Affine& turn) {
    Color c = img.GetColor();
    const Material* mat = img.MaterialIfAny();
    if (mat) {
        Color m = mat->GetColor();
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    c.a *= alpha;
    // 0.002 is about half a step of an 8-bit channel, too faint to show.
    if (c.a <= 0.002f) return;
    if (img.fillMethod != Image::FillMethod::None && img.fillAmount <= 0) return;
    Rect r = rt.CanvasRect();
    float x0 = r.x * factor, y0 = r.y * factor;
    float x1 = (r.x + r.width) * factor, y1 = (r.y + r.height) * factor;
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    const GlTexture& tex = textures.Get(img.Sprite());
    // Shrinks the longer direction and centres the result: a square sprite in 200 by 100 gets x0
    // moved by 50 and a width of 100. Missing textures have no proportions to keep, so they fill
    // the rectangle.
    if (img.preserveAspect && !img.Sprite().empty() && !tex.missing) {
        float ta = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        float w = x1 - x0, h = y1 - y0;
        if (w / h > ta) {
            float nw = h * ta;
            x0 += (w - nw) * 0.5f;
            x1 = x0 + nw;
        } else {
            float nh = w / ta;
            y0 += (h - nh) * 0.5f;
            y1 = y0 + nh;
        }
    }
    // Taken after the aspect fit but before the fill cuts an edge, so that the shape shader
    // measures from the centre of the full rectangle.
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    UiQuad q;
    q.color = c;
    q.halfW = hw;
    q.halfH = hh;
    q.local[0] = -hw;
    q.local[1] = -hh;
    q.local[2] = hw;
    q.local[3] = hh;
    q.radius = std::min({img.cornerRadius * factor * scale, hw, hh});
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (img.fillMethod == Image::FillMethod::Horizontal) {
        // Edge, texture coordinate and local offset move together, so the sprite is uncovered
        // rather than squeezed. With hw = 100 and fill 0.25 the right edge lies 50 from the left,
        // u ends at 0.25 and local x at -50.
        x1 = x0 + (x1 - x0) * fill;
        q.uv[2] = fill;
        q.local[2] = -hw + 2 * hw * fill;
    } else if (img.fillMethod == Image::FillMethod::Vertical) {
        y1 = y0 + (y1 - y0) * fill;
        q.uv[3] = fill;
        q.local[3] = -hh + 2 * hh * fill;
    } else if (img.fillMethod == Image::FillMethod::Radial360) {
        // The quad stays whole; the shader hides the part beyond the angle.
        q.mode |= UiQuad::Radial;
        q.param = fill;
    }
    GLuint maskTex = 0;
    if (mat)
        if (const TextureSlot* m = mat->GetTexture("_MaskTex"); m && !m->path.empty()) {
            maskTex = textures.Get(m->path).id;
            q.mode |= UiQuad::Mask;
            // The mask spans offset to offset + tiling: offset 0.25 with tiling 2 gives 0.25 to
            // 2.25. The sampler is chosen per axis from the same two values.
            q.mask[0] = m->offset.x;
            q.mask[1] = m->offset.y;
            q.mask[2] = m->offset.x + m->tiling.x;
            q.mask[3] = m->offset.y + m->tiling.y;
            q.maskSampler = textures.Sampler(GlTextures::Repeats(m->tiling.x, m->offset.x),
                                             GlTextures::Repeats(m->tiling.y, m->offset.y));
        }
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    for (Vector2& c : q.corners) c = turn.Apply(c);
    // Texture 0 makes a plain fill, so a missing sprite shows as a rectangle in the image's
    // colour.
    q.texture = img.Sprite().empty() || tex.missing ? 0 : tex.id;
    q.maskTexture = maskTex;
    beforeQuads();
    batch.Add(q);
}

// The outline fades with the group alpha like the text does. Font size is in canvas units: 20 at
// factor 1.5 and scale 1 is laid out at 30 pixels.
void UiRenderer::drawText(const Text& txt, const RectTransform& rt, float alpha, float scale,
                          const Affine& turn) {
    const std::string& s = txt.GetText();
    if (s.empty()) return;
    Color c = txt.GetColor();
    c.a *= alpha;
    if (c.a <= 0.002f) return;
    Color outline = txt.outlineColor;
    outline.a *= alpha;
    Rect r = rt.CanvasRect();
    emitText(s, r.x * factor, r.y * factor, (r.x + r.width) * factor, (r.y + r.height) * factor,
             txt.fontSize * factor * scale, txt.lineSpacing, txt.alignment, txt.wrap, c, txt.bold,
             outline, turn);
}

void UiRenderer::emitText(std::string_view text, float x0, float y0, float x1, float y1,
                          float sizePx, float lineSpacing, TextAnchor alignment, bool wrap,
                          Color color, bool bold, Color outline, const Affine& turn) {
    if (!font.Loaded() || sizePx < 1.0f) return;
    const Clip& clip = batch.CurrentClip();
    // Text hangs down from the top of its rectangle: one wholly below the clip (a document
    // block scrolled out of view) shows nothing, so it is not even laid out.
    const bool hangs = alignment == TextAnchor::UpperLeft || alignment == TextAnchor::UpperCenter ||
                       alignment == TextAnchor::UpperRight;
    if (clip.Empty() || (hangs && y1 < clip.y0)) return;
    TextLayoutParams p;
    p.width = x1 - x0;
    p.height = y1 - y0;
    p.fontSize = sizePx;
    p.lineSpacing = lineSpacing;
    p.alignment = alignment;
    p.wrap = wrap;
    // Glyph positions are relative to the rectangle, so x0 and y0 are added in the pass. One
    // layout serves the outline, bold and main passes.
    layout.Run(text, font, p);
    // Glyphs are looked up at the ladder size and scaled by k: a ladder size of 32 used for 30
    // pixels gives k = 0.9375.
    const float ladder = FontAtlas::LadderSize(sizePx);
    const float k = sizePx / ladder;
    // At a scale of 1 glyphs go on whole pixels, so texels meet pixels and stay sharp. Scaled
    // glyphs keep their fractions, which keeps spacing even.
    const bool snap = std::fabs(k - 1.0f) < 1e-3f;
    beforeQuads();

    // Draws the whole text once, shifted by (dx, dy), in one colour.
    auto pass = [&](float dx, float dy, Color col) {
        UiQuad q;
        q.mode = UiQuad::Glyph;
        q.color = col;
        q.texture = font.Texture();
        for (const PlacedGlyph& pg : layout.Glyphs()) {
            // Lines outside the clip are skipped before their glyphs are looked up.
            const float baseline = y0 + pg.y + dy;
            // A margin of one font size either side of the baseline leaves room for ascenders and
            // descenders.
            if (baseline - sizePx > clip.y1 || baseline + sizePx < clip.y0) continue;
            const AtlasGlyph* g = font.Glyph(pg.codepoint, ladder);
            if (!g) continue;
            float gx = x0 + pg.x + static_cast<float>(g->xoff) * k + dx;
            // yoff counts downward from the baseline while y here goes up, hence the minus: -20 at
            // scale 1 puts the top 20 pixels above the baseline.
            float top = y0 + pg.y - static_cast<float>(g->yoff) * k + dy;
            if (snap) {
                gx = std::round(gx);
                top = std::round(top);
            }
            float w = static_cast<float>(g->w) * k, h = static_cast<float>(g->h) * k;
            const float S = static_cast<float>(font.TextureSize());
            q.corners[0] = turn.Apply({gx, top - h});
            q.corners[1] = turn.Apply({gx + w, top - h});
            q.corners[2] = turn.Apply({gx + w, top});
            q.corners[3] = turn.Apply({gx, top});
            q.uv[0] = static_cast<float>(g->x) / S;
            // Atlas rows run downward, so the glyph's last row belongs to the lower corners.
            q.uv[1] = static_cast<float>(g->y + g->h) / S;
            q.uv[2] = static_cast<float>(g->x + g->w) / S;
            q.uv[3] = static_cast<float>(g->y) / S;
            batch.Add(q);
        }
    };
    // Eight shifted copies lie under the text. The diagonals use 0.7, about 1/√2, to sit as far
    // out as the straight ones. The offset is 2 pixels at size 44 and not below 1.
    if (outline.a > 0.002f) {
        const float o = std::max(1.0f, sizePx / 22.0f);
        static constexpr float DIRS[8][2] = {{1, 0},        {-1, 0},       {0, 1},
                                             {0, -1},       {0.7f, 0.7f},  {-0.7f, 0.7f},
                                             {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (const auto& d : DIRS) pass(d[0] * o, d[1] * o, outline);
    }
    // Bold is a second copy moved right, by 1 pixel up to size 28 and 2 at size 56.
    if (bold) pass(std::max(1.0f, sizePx / 28.0f), 0, color);
    pass(0, 0, color);
}

// The clip is set after batch.Begin, which resets it. Label relies on it to skip lines outside the
// view.
void UiRenderer::Begin(int w, int h) {
    width = w;
    height = h;
    factor = 1;
    batch.Begin(w, h);
    batch.SetClip({0, 0, static_cast<float>(w), static_cast<float>(h)});
}

void UiRenderer::FillRect(float x0, float y0, float x1, float y1, Color color, float radius) {
    UiQuad q;
    q.color = color;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    q.halfW = hw;
    q.halfH = hh;
    q.local[0] = -hw;
    q.local[1] = -hh;
    q.local[2] = hw;
    q.local[3] = hh;
    // Limited to half of each side: a 100 by 40 rectangle asked for radius 30 gets 20.
    q.radius = std::min({radius, hw, hh});
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    batch.Add(q);
}

// Wraps at the rectangle's width with normal line spacing and no turn. Coordinates and size are in
// pixels, as factor is not applied here.
void UiRenderer::Label(std::string_view text, float x0, float y0, float x1, float y1, float sizePx,
                       Color color, TextAnchor alignment, bool bold) {
    emitText(text, x0, y0, x1, y1, sizePx, 1.0f, alignment, true, color, bold, Color::Clear(),
             Affine{});
}

// Needed after the last FillRect or Label, because their quads may still be waiting in the batch.
void UiRenderer::End() {
    batch.Flush();
}

}  // namespace Engine
