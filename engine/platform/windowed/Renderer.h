#pragma once
// One frame on the GL context: cameras by depth with their canvases, overlay canvases,
// then the ad panel, all inside the letterboxed game area.
#include <memory>
#include <vector>

#include "engine/platform/Letterbox.h"
#include "engine/platform/windowed/FontAtlas.h"
#include "engine/platform/windowed/FrameDamage.h"
#include "engine/platform/windowed/GlMeshes.h"
#include "engine/platform/windowed/GlTextures.h"
#include "engine/platform/windowed/OverlayPanel.h"
#include "engine/platform/windowed/ProgramCache.h"
#include "engine/platform/windowed/RenderStats.h"
#include "engine/platform/windowed/SceneRenderer.h"
#include "engine/platform/windowed/UiBatch.h"
#include "engine/platform/windowed/UiRenderer.h"

namespace Engine {

class Scene;

class Renderer {
  public:
    Renderer();
    ~Renderer();
    // Needs the GL context current. False when the shaders do not build.
    bool Init();
    // After the first frame: builds, one a call, the shaders it did not need. The next
    // frame is drawn whole: a shader that replaces another may round a colour the other way.
    // Once every shader is built, the driver may drop its compiler (Mesa frees the GLSL
    // built-in function library, about 6 MB, which it builds even for cached shaders).
    bool CompileDeferred();
    // Loads the UI font from the resources: the shipped cut-down "Font/catroad-gothic", or
    // the full IPA P Gothic ("Font/ipagp") when a player has put it there to replace it;
    // warns once when there is none.
    void LoadFont();
    bool FontLoaded() const { return font.Loaded(); }

    // Draws the frame into the back buffer and returns the parts of the game area it redrew.
    // With partial redraws on, only what changed since the last frame is redrawn (nothing
    // at all when nothing did); the back buffer must then hold the last frame, so the
    // caller presents without swapping. Off, every frame is drawn whole.
    const std::vector<PixelRect>& DrawFrame(const Scene* scene, const GameArea& area, int drawableW,
                                            int drawableH);
    void SetPartialRedraw(bool on);
    bool PartialRedraw() const { return partial; }
    // The back buffer no longer holds the last frame: the next one is drawn whole.
    void Invalidate() { damage.Invalidate(); }
    const RenderStats& Stats() const { return stats; }
    OverlayPanel& Panel() { return overlayPanel; }

  private:
    void survey(int w, int h);
    void drawPass(const PixelRect& region, const GameArea& area, size_t camCount);

    RenderStats stats;
    GlTextures textures;
    GlMeshes meshes;
    FontAtlas font;
    ProgramCache programs;
    QuadIndexBuffer quadIndices;  // before the batches that draw with it
    UiBatch batch{stats};
    SceneRenderer scene{textures, meshes, stats};
    UiRenderer ui{textures, scene, font, batch};
    OverlayPanel overlayPanel;
    std::vector<Canvas*> canvases;
    FrameDamage damage;
    std::vector<PixelRect> wholeFrame{PixelRect{}};
    bool partial = false;
    bool fontTried = false;
    bool compilerReleased = false;
    int64_t frames = 0;
};

}  // namespace Engine
