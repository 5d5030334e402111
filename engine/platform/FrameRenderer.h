#pragma once
// What WindowedPlatform draws with: the OpenGL ES renderer both windowed back ends share
// (GlFrameRenderer in engine/platform/windowed), seen without GL so that the shared frame
// code builds and is tested apart from any context.
#include <string>
#include <vector>

#include "engine/platform/Letterbox.h"
#include "engine/platform/Overlay.h"
#include "engine/platform/windowed/FrameDamage.h"
#include "engine/platform/windowed/RenderStats.h"

namespace Engine {

class Scene;

class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    // Needs the context current. False when the shaders do not build.
    virtual bool Init() = 0;
    // Draws into the back buffer; returns the rectangles of the game area it redrew.
    virtual const std::vector<PixelRect>& DrawFrame(const Scene* scene, const GameArea& area,
                                                    int drawableW, int drawableH) = 0;
    // Redraw only what changed since the last frame (the back buffer keeps it).
    virtual void SetPartialRedraw(bool on) = 0;
    virtual bool PartialRedraw() const = 0;
    // The back buffer no longer holds the last frame: the next one is drawn whole.
    virtual void Invalidate() = 0;
    virtual const RenderStats& Stats() const = 0;
    // The overlay panel drawn over everything while it shows. Not owned.
    virtual void SetOverlay(Overlay* overlay) = 0;
    // After the first game frame: builds, one a call, what that frame could do without.
    virtual void CompileDeferred() = 0;
    // Writes the game area just drawn as a PNG.
    virtual bool SaveArea(const GameArea& area, const std::string& file) = 0;
    // Draws the frame just drawn again in full and logs how many pixels differ from it;
    // returns what the whole frame redrew.
    virtual const std::vector<PixelRect>& CheckAgainstWhole(const Scene* scene,
                                                            const GameArea& area, int drawableW,
                                                            int drawableH) = 0;
};

}  // namespace Engine
