/*
 * Draws a frame by collecting the scene, deciding which rectangles need redrawing, and running one
 * scissored pass over each. DrawFrame fills the canvas list, and with partial redraws on survey
 * works out the damage, otherwise the single region is the whole game area. drawPass then goes
 * through the cameras in depth order with the canvases tied to them, the remaining canvases, and
 * the panel on top. Init must have succeeded first; CompileDeferred is called between frames until
 * it returns false.
 */
#include "engine/platform/windowed/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"

namespace Engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init() {
    textures.Init();
    programs.Open(ProgramCache::DefaultFolder(), GlProgram::BinaryDriver());
    // Both need the shared indices before Init: the scene binds them into its particle vertex
    // array there.
    batch.ShareQuadIndices(&quadIndices);
    scene.ShareQuadIndices(&quadIndices);
    if (!batch.Init(&programs) || !scene.Init(&programs)) return false;
    font.InitTexture();
    font.beforeReshape = [this] { batch.Flush(); };
    canvases.reserve(16);
    return true;
}

bool Renderer::CompileDeferred() {
    // The || stops at the first part that did some building, so one call does one step, the
    // scene's before the batch's.
    if (scene.CompileDeferred() || batch.CompileDeferred()) {
        damage.Invalidate();
        return true;
    }
    if (!compilerReleased) {
        compilerReleased = true;
        glReleaseShaderCompiler();
    }
    return false;
}

void Renderer::LoadFont() {
    // Set before loading, so a failure is not repeated on each frame.
    if (fontTried) return;
    fontTried = true;
    // Tried in order: a file that is missing or refused leads on to the next name.
    for (const char* name : {"Font/ipagp", "Font/catroad-gothic"})
        if (auto file = Resources::Locate(name, {".ttf", ".otf"})) {
            std::string why;
            if (font.Load(*file, why)) return;
            Log::ErrorF("render: the font {} is refused ({}); texts are drawn without it",
                        file->string(), why);
        }
    Log::Warning("render: no font under resources/Font; texts are not drawn");
}

void Renderer::SetPartialRedraw(bool on) {
    partial = on;
    damage.Invalidate();
}

void Renderer::survey(int w, int h) {
    // Holds what concerns the frame as a whole: its size, the panel's showing, cameras, light, and
    // the canvases with their order. Single objects get keys of their own in the surveys below.
    DrawKey whole;
    whole.Add(w).Add(h).Add(overlayPanel.Showing()).Add(canvases.size());
    scene.KeyWhole(whole);
    for (const Canvas* c : canvases) whole.Add(c).Add(c->SortingOrder()).Add(c->WorldCamera());
    damage.Begin(w, h, whole.Value());
    scene.Survey(damage, w, h);
    for (Canvas* c : canvases) ui.SurveyCanvas(*c, w, h, damage);
    // The panel goes through the same Draw as in drawPass, with the batch pointed at the damage
    // meanwhile. It must be detached again before the passes.
    batch.SetSurvey(&damage);
    overlayPanel.Draw(ui, w, h);
    batch.SetSurvey(nullptr);
    damage.End();
}

const std::vector<PixelRect>& Renderer::DrawFrame(const Scene* s, const GameArea& area, int dw,
                                                  int dh) {
    stats.Reset();
    font.BeginFrame();
    if (!fontTried) LoadFont();

    canvases.clear();
    if (s) {
        scene.Collect(*s);
        for (Canvas* c : scene.Canvases()) canvases.push_back(c);
        // By sorting order, scene order among equals.
        for (size_t i = 1; i < canvases.size(); ++i)
            for (size_t j = i;
                 j > 0 && canvases[j - 1]->SortingOrder() > canvases[j]->SortingOrder(); --j)
                std::swap(canvases[j - 1], canvases[j]);
    }
    // Without a scene Collect has not run, so the camera list may still be the previous scene's; a
    // count of zero keeps the passes off it.
    const size_t camCount = s ? scene.Cameras().size() : 0;

    wholeFrame[0] = PixelRect{0, 0, area.width, area.height};
    if (partial) survey(area.width, area.height);
    const std::vector<PixelRect>& regions = partial ? damage.Regions() : wholeFrame;
    // Black bars around the game area: cleared with a whole frame, never drawn over after.
    const bool bars = area.x > 0 || area.y > 0 || area.width < dw || area.height < dh;
    if (bars && regions.size() == 1 && regions[0] == wholeFrame[0]) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, dw, dh);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const PixelRect& r : regions) {
        stats.redrawnPixels += r.Area();
        const int callsBefore = stats.drawCalls;
        drawPass(r, area, camCount);
        ++stats.passes;
        stats.busiestPassDrawCalls =
            std::max(stats.busiestPassDrawCalls, stats.drawCalls - callsBefore);
    }
    scene.SetCull(SceneRenderer::EVERYWHERE);
    batch.SetCull(SceneRenderer::EVERYWHERE);

    // The increment comes first, so the first sweep falls on frame 600.
    if (++frames % 600 == 0) {
        meshes.Sweep();
        damage.Invalidate();  // a freed mesh's slot may come back as another
    }
    return regions;
}

void Renderer::drawPass(const PixelRect& region, const GameArea& area, size_t camCount) {
    const auto& cams = scene.Cameras();
    // A pass over part of the frame skips what lies wholly elsewhere.
    const bool whole = region == wholeFrame[0];
    scene.SetCull(whole ? SceneRenderer::EVERYWHERE : region);
    scene.SetViewport(area.width, area.height);
    batch.SetCull(whole ? SceneRenderer::EVERYWHERE : region);
    glViewport(area.x, area.y, area.width, area.height);
    // Regions count from the game area's corner, the scissor from the window's: with area.x 100, a
    // region from 20 to 60 starts at 120 and is 40 wide.
    glScissor(area.x + region.x0, area.y + region.y0, region.x1 - region.x0, region.y1 - region.y0);
    glEnable(GL_SCISSOR_TEST);
    // Black under a first camera that does not clear (the first camera's clear covers it).
    if (camCount == 0 || cams[0]->clearFlags != Camera::ClearFlags::SolidColor) {
        // glClear leaves depth alone while depth writes are off, so they are turned on before the
        // clear.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // A depth clear waits for the next camera that draws 3D: only such draws read the depth
    // buffer (UI meshes clear it for themselves), and a scissored clear costs a software
    // rasteriser a quad over the region. The UI camera draws no 3D at all while playing.
    bool depthClearDue = false;
    for (size_t ci = 0; ci < camCount; ++ci) {
        const Camera* cam = cams[ci];
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            glDepthMask(GL_TRUE);
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            depthClearDue = false;
        } else if (cam->clearFlags == Camera::ClearFlags::DepthOnly) {
            depthClearDue = true;
        }
        // DrawsFor applies the pass's cull, so a camera with nothing in this region costs neither
        // a depth clear nor a draw.
        if (scene.DrawsFor(*cam)) {
            if (depthClearDue) {
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT);
                depthClearDue = false;
            }
            scene.DrawCamera(*cam);
        }
        for (Canvas* c : canvases)
            if (c->WorldCamera() == cam) ui.DrawCanvas(*c, area.width, area.height);
    }
    // Overlay canvases, and those whose camera is off.
    for (Canvas* c : canvases) {
        // A canvas without a world camera matches none of them and is drawn here.
        bool drawn = false;
        for (size_t ci = 0; ci < camCount; ++ci)
            if (c->WorldCamera() == cams[ci]) drawn = true;
        if (!drawn) ui.DrawCanvas(*c, area.width, area.height);
    }
    overlayPanel.Draw(ui, area.width, area.height);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
