// Mipmap levels made on the CPU: each must be the linear filter of the level above, so
// textures look the same from afar as with the driver's glGenerateMipmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/windowed/MipChain.h"

using Engine::NextMipSide;
using Engine::ShrinkRgba;

namespace {

std::vector<uint8_t> shrink(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4, 0xEE);
    ShrinkRgba(src.data(), sw, sh, out.data(), dw, dh);
    return out;
}

TEST(MipChain, LevelSidesHalveDownToOne) {
    struct Case {
        int side, next;
    };
    for (Case c :
         {Case{1024, 512}, Case{1000, 500}, Case{125, 62}, Case{3, 1}, Case{2, 1}, Case{1, 1}})
        EXPECT_EQ(NextMipSide(c.side), c.next) << c.side;
}

TEST(MipChain, HalvingAveragesEachTwoByTwoBlockPerChannelRounded) {
    // 4 x 2: two blocks of four texels with distinct values in every channel.
    const std::vector<uint8_t> src = {
        0, 10, 20, 255, 2,   30, 21, 255, 100, 0, 255, 0,   101, 0, 255, 0,    // row 0
        4, 50, 22, 255, 255, 90, 22, 255, 102, 0, 255, 255, 103, 1, 254, 255,  // row 1
    };
    const std::vector<uint8_t> out = shrink(src, 4, 2, 2, 1);
    // (0+2+4+255)/4 = 65.25, (10+30+50+90)/4 = 45, (20+21+22+22)/4 = 21.25, alpha 255;
    // (100+101+102+103)/4 = 101.5 rounds up, (0+0+0+1)/4 = 0.25, (255*3+254)/4 = 254.75,
    // (0+0+255+255)/4 = 127.5 rounds up.
    EXPECT_EQ(out, (std::vector<uint8_t>{65, 45, 21, 255, 102, 0, 255, 128}));
}

TEST(MipChain, AOneTexelSideStaysAndTheOtherHalves) {
    // 1 x 4 column: the width keeps its texel, the height averages pairs.
    const std::vector<uint8_t> src = {10, 0, 0, 0, 30, 0, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0};
    EXPECT_EQ(shrink(src, 1, 4, 1, 2), (std::vector<uint8_t>{20, 0, 0, 0, 150, 0, 0, 0}));
}

TEST(MipChain, AnOddSideSamplesBetweenItsTexelsAndNeverPastTheEdge) {
    // 3 x 1 to 1 x 1: the centre texel alone (the sample falls on it).
    EXPECT_EQ(shrink({0, 0, 0, 0, 90, 9, 99, 255, 200, 0, 0, 0}, 3, 1, 1, 1),
              (std::vector<uint8_t>{90, 9, 99, 255}));
    // 5 x 1 to 2 x 1: samples at 0.75 and 3.25 between neighbours.
    const std::vector<uint8_t> ramp = {0, 0, 0,   0, 40, 0, 0,   0, 80, 0,
                                       0, 0, 120, 0, 0,  0, 255, 0, 0,  0};
    const std::vector<uint8_t> out = shrink(ramp, 5, 1, 2, 1);
    EXPECT_EQ(out[0], 30);   // 0.25 * 0 + 0.75 * 40
    EXPECT_EQ(out[4], 154);  // 0.75 * 120 + 0.25 * 255 = 153.75
}

TEST(MipChain, AFlatColourStaysExactThroughTheWholeChain) {
    int w = 1000, h = 4;
    std::vector<uint8_t> level(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < level.size(); i += 4) {
        level[i] = 17;
        level[i + 1] = 128;
        level[i + 2] = 250;
        level[i + 3] = 3;
    }
    while (w > 1 || h > 1) {
        const int nw = NextMipSide(w), nh = NextMipSide(h);
        level = shrink(level, w, h, nw, nh);
        w = nw;
        h = nh;
        for (size_t i = 0; i < level.size(); i += 4)
            ASSERT_EQ((std::vector<uint8_t>(level.begin() + static_cast<long>(i),
                                            level.begin() + static_cast<long>(i) + 4)),
                      (std::vector<uint8_t>{17, 128, 250, 3}))
                << w << " x " << h << " texel " << i / 4;
    }
}

}  // namespace
