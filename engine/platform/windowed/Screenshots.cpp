/*
 * Checks the pixel buffer against the stated size, rebuilds it top row first with full opacity,
 * and passes the copy to stb_image_write; the caller's buffer is left untouched.
 */
#include "engine/platform/windowed/Screenshots.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace Engine {

bool Screenshots::WritePng(const std::string& file, int width, int height,
                           const std::vector<uint8_t>& rgba) {
    // The sign tests come first, since a negative side cast to size_t would become huge. A buffer
    // longer than needed is accepted and its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    // Opaque: the framebuffer's alpha is whatever blending left there.
    std::vector<uint8_t> rows(rgba.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 comes from source row 2.
        const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
        uint8_t* dst = rows.data() + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < stride; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    return stbi_write_png(file.c_str(), width, height, 4, rows.data(), static_cast<int>(stride)) !=
           0;
}

}  // namespace Engine
