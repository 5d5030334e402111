/*
 * Turns the float image into 8-bit PNG data and spreads colour into transparent pixels. Bleed
 * changes the image itself, so it belongs after the last shape and before SavePng, which converts
 * through Bytes.
 */
#include "tools/assetgen/Canvas.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace AssetGen {

std::vector<uint8_t> Canvas::Bytes() const {
    std::vector<uint8_t> out(px.size() * 4);
    // Clamps before rounding to the nearest step, so a value of 1.2 is stored as 255 instead of
    // wrapping around; 0.5 becomes 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < px.size(); ++i) {
        out[i * 4 + 0] = q(px[i].r);
        out[i * 4 + 1] = q(px[i].g);
        out[i * 4 + 2] = q(px[i].b);
        out[i * 4 + 3] = q(px[i].a);
    }
    return out;
}

void Canvas::Bleed(int iterations) {
    for (int it = 0; it < iterations; ++it) {
        // Reading from px and writing to a copy makes each pass grow the colour by exactly one
        // pixel, whatever the scan order.
        std::vector<Rgba> next = px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (At(x, y).a > 0) continue;
                float r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const Rgba& q = At(nx, ny);
                        if (q.a <= 0) continue;
                        r += q.r, g += q.g, b += q.b, n += 1;
                    }
                if (n > 0) {
                    // A tiny alpha marks the pixel as filled for the next pass; it
                    // rounds to 0 in the file.
                    next[static_cast<size_t>(y * w + x)] = {r / n, g / n, b / n, 1e-6f};
                }
            }
        px.swap(next);
    }
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<uint8_t> bytes = Bytes();
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
}

}  // namespace AssetGen
