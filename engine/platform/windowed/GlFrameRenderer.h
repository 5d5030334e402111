/*
 * Passes the frame renderer interface on to one owned Renderer and adds pixel read-backs on top,
 * which work on what has already been drawn, so a frame has to be drawn before it is saved or
 * checked.
 */
#pragma once
// The OpenGL ES renderer as WindowedPlatform draws with it, and the read-backs of the game
// area that screenshots and the redraw check take.
#include <cstdint>
#include <vector>

#include "engine/platform/FrameRenderer.h"
#include "engine/platform/windowed/Renderer.h"

namespace Engine {

class GlFrameRenderer : public FrameRenderer {
  public:
    bool Init() override { return renderer.Init(); }
    const std::vector<PixelRect>& DrawFrame(const Scene* scene, const GameArea& area, int drawableW,
                                            int drawableH) override {
        return renderer.DrawFrame(scene, area, drawableW, drawableH);
    }
    void SetPartialRedraw(bool on) override { renderer.SetPartialRedraw(on); }
    bool PartialRedraw() const override { return renderer.PartialRedraw(); }
    void Invalidate() override { renderer.Invalidate(); }
    const RenderStats& Stats() const override { return renderer.Stats(); }
    void SetOverlay(Overlay* overlay) override { renderer.Panel().SetOverlay(overlay); }
    void CompileDeferred() override { renderer.CompileDeferred(); }
    bool SaveArea(const GameArea& area, const std::string& file) override;
    // Draws the scene a second time, so the stats and the returned rectangles afterwards describe
    // that full draw.
    const std::vector<PixelRect>& CheckAgainstWhole(const Scene* scene, const GameArea& area,
                                                    int drawableW, int drawableH) override;

  private:
    void readArea(const GameArea& area, std::vector<uint8_t>& out);

    Renderer renderer;
    // Members so that their storage is reused between calls; the check needs both at once, one for
    // each picture.
    std::vector<uint8_t> readback, cheapFrame;
};

}  // namespace Engine
