// Which textures the renderer may sample per vertex: only those whose rows are each one
// colour and change by a rounding step or two from row to row. Anything else would show
// bands or lose detail when interpolated between vertices.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/platform/windowed/GlTextures.h"

using Engine::IsSmoothAlongV;

namespace {

std::vector<uint8_t> paint(int w, int h, const std::function<uint8_t(int x, int y, int c)>& f) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) px[(static_cast<size_t>(y) * w + x) * 4 + c] = f(x, y, c);
    return px;
}

TEST(SmoothAlongV, OnlyGentleOneColourRowsQualify) {
    struct Case {
        const char* name;
        int w, h;
        std::function<uint8_t(int, int, int)> f;
        bool smooth;
    };
    const Case cases[] = {
        {"sky-like gradient", 4, 256, [](int, int y, int c) { return c == 3 ? 255 : 255 - y / 5; },
         true},
        {"steps of two", 1, 64, [](int, int y, int) { return 2 * y; }, true},
        {"one flat colour", 8, 8, [](int, int, int c) { return c * 60; }, true},
        {"a jump of three", 4, 16, [](int, int y, int) { return y < 8 ? 100 : 103; }, false},
        {"alpha jumps", 4, 16, [](int, int y, int c) { return c == 3 && y > 4 ? 0 : 255; }, false},
        {"a row not one colour", 4, 16,
         [](int x, int y, int c) { return x == 3 && y == 9 && c == 1 ? 201 : 200; }, false},
        {"varies across", 16, 4, [](int x, int, int) { return x; }, false},
        {"a single row", 4, 1, [](int, int, int) { return 7; }, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> px = paint(c.w, c.h, c.f);
        EXPECT_EQ(IsSmoothAlongV(c.w, c.h, px.data()), c.smooth) << c.name;
    }
}

}  // namespace
