/*
 * Builds a mipmap chain on the CPU and hands each level to OpenGL. UploadRgbaMipmapped sends the
 * full image, then has ShrinkRgba make each level from the one before it until both sides are 1.
 * ShrinkRgba works out its sample positions once per column and once per row with taps, then
 * blends four source texels per target texel in integer arithmetic.
 */
#include "engine/platform/windowed/MipChain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// Where target texel `i` samples the source along one side: the lower texel and the weight
// of the upper one, in 1/256.
struct Tap {
    int lo, hi, weight;
};

// Target centres are mapped into source texel coordinates. From 4 to 2, scale is 2 and i = 0 gives
// u = 0.5: texels 0 and 1 at weight 128, an even average. From 3 to 1, u = 1.0, so only the middle
// texel counts.
void taps(int srcSide, int dstSide, std::vector<Tap>& out) {
    out.resize(static_cast<size_t>(dstSide));
    const double scale = static_cast<double>(srcSide) / dstSide;
    for (int i = 0; i < dstSide; ++i) {
        const double u = (i + 0.5) * scale - 0.5;
        const double base = std::floor(u);
        const int lo = static_cast<int>(base);
        const int weight = static_cast<int>(std::lround((u - base) * 256.0));
        out[static_cast<size_t>(i)] = {std::clamp(lo, 0, srcSide - 1),
                                       std::clamp(lo + 1, 0, srcSide - 1), weight};
    }
}

}  // namespace

void ShrinkRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
    std::vector<Tap> xs, ys;
    taps(sw, dw, xs);
    taps(sh, dh, ys);
    for (int y = 0; y < dh; ++y) {
        const Tap ty = ys[static_cast<size_t>(y)];
        const uint8_t* row0 = src + static_cast<size_t>(ty.lo) * sw * 4;
        const uint8_t* row1 = src + static_cast<size_t>(ty.hi) * sw * 4;
        uint8_t* out = dst + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw; ++x) {
            const Tap tx = xs[static_cast<size_t>(x)];
            for (int c = 0; c < 4; ++c) {
                const int a = row0[tx.lo * 4 + c], b = row0[tx.hi * 4 + c];
                const int d = row1[tx.lo * 4 + c], e = row1[tx.hi * 4 + c];
                const int top = a * (256 - tx.weight) + b * tx.weight;
                const int bottom = d * (256 - tx.weight) + e * tx.weight;
                const int v = top * (256 - ty.weight) + bottom * ty.weight;
                // The weights of the two axes multiply to 65536 in total, so the shift by 16
                // divides by that sum and adding half of it first rounds to nearest. The largest
                // sum, 255 * 65536 + 32768, fits an int and comes out as 255.
                out[x * 4 + c] = static_cast<uint8_t>((v + (1 << 15)) >> 16);
            }
        }
    }
}

void UploadRgbaMipmapped(int w, int h, const uint8_t* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::vector<uint8_t> level, next;
    const uint8_t* from = rgba;
    // A side that reaches 1 stays there while the other goes on halving: 8 x 2 gives 4 x 1, 2 x 1
    // and 1 x 1.
    for (int lv = 1; w > 1 || h > 1; ++lv) {
        const int nw = NextMipSide(w), nh = NextMipSide(h);
        next.resize(static_cast<size_t>(nw) * nh * 4);
        ShrinkRgba(from, w, h, next.data(), nw, nh);
        glTexImage2D(GL_TEXTURE_2D, lv, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     next.data());
        // The level just made becomes the next source, and the older buffer is reused as the
        // target, so ShrinkRgba never reads and writes the same memory.
        level.swap(next);
        from = level.data();
        w = nw;
        h = nh;
    }
}

}  // namespace Engine
