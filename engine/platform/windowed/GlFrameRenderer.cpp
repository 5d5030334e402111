/*
 * Reads the game area's pixels back from OpenGL, either to write them as a PNG or to count how
 * many change when the scene just drawn is drawn again in full.
 */
#include "engine/platform/windowed/GlFrameRenderer.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/windowed/Screenshots.h"

namespace Engine {

void GlFrameRenderer::readArea(const GameArea& area, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4);
    // Alignment 1 packs rows without padding, so the data fills exactly the width x height x 4
    // bytes sized above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

bool GlFrameRenderer::SaveArea(const GameArea& area, const std::string& file) {
    readArea(area, readback);
    return Screenshots::WritePng(file, area.width, area.height, readback);
}

const std::vector<PixelRect>& GlFrameRenderer::CheckAgainstWhole(const Scene* scene,
                                                                 const GameArea& area,
                                                                 int drawableW, int drawableH) {
    readArea(area, cheapFrame);
    // Copied before the second draw, since Stats() only refers to the renderer's current figures.
    const long cheap = renderer.Stats().redrawnPixels;
    // Forces a full redraw, without which the second picture could keep pixels of the first and
    // hide a difference.
    renderer.Invalidate();
    const std::vector<PixelRect>& drawn = renderer.DrawFrame(scene, area, drawableW, drawableH);
    readArea(area, readback);
    long differ = 0;
    for (size_t i = 0; i + 3 < readback.size(); i += 4)
        if (std::memcmp(&readback[i], &cheapFrame[i], 4) != 0) ++differ;
    Log::InfoF("redraw-check: {} of {} pixels differ from the whole frame ({} redrawn)", differ,
               static_cast<long>(area.width) * area.height, cheap);
    return drawn;
}

}  // namespace Engine
