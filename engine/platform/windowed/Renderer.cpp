#include "engine/platform/windowed/Renderer.h"

#include <GLES3/gl3.h>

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
    if (!batch.Init() || !scene.Init()) return false;
    font.InitTexture();
    font.beforeReshape = [this] { batch.Flush(); };
    canvases.reserve(16);
    return true;
}

void Renderer::LoadFont() {
    if (fontTried) return;
    fontTried = true;
    for (const char* name : {"Font/ipagp", "Font/catroad-gothic"})
        if (auto file = Resources::Locate(name, {".ttf", ".otf"})) {
            std::string why;
            if (font.Load(*file, why)) return;
            Log::ErrorF("render: the font {} is refused ({}); texts are drawn without it",
                        file->string(), why);
        }
    Log::Warning("render: no font under resources/Font; texts are not drawn");
}

void Renderer::DrawFrame(const Scene* s, const GameArea& area, int dw, int dh) {
    stats.Reset();
    font.BeginFrame();
    if (!fontTried) LoadFont();

    // The bars around the game area, then everything inside it.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, dw, dh);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
    glEnable(GL_SCISSOR_TEST);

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
    const auto& cams = scene.Cameras();
    const size_t camCount = s ? cams.size() : 0;
    for (size_t ci = 0; ci < camCount; ++ci) {
        const Camera* cam = cams[ci];
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            glDepthMask(GL_TRUE);
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == Camera::ClearFlags::DepthOnly) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        scene.DrawCamera(*cam);
        for (Canvas* c : canvases)
            if (c->WorldCamera() == cam) ui.DrawCanvas(*c, area.width, area.height);
    }
    // Overlay canvases, and those whose camera is off.
    for (Canvas* c : canvases) {
        bool drawn = false;
        for (size_t ci = 0; ci < camCount; ++ci)
            if (c->WorldCamera() == cams[ci]) drawn = true;
        if (!drawn) ui.DrawCanvas(*c, area.width, area.height);
    }
    overlayPanel.Draw(ui, area.width, area.height);
    glDisable(GL_SCISSOR_TEST);

    if (++frames % 600 == 0) meshes.Sweep();
}

}  // namespace Engine
