#pragma once
// Mipmaps of RGBA8 images made on the CPU. glGenerateMipmap on a software rasteriser
// compiles a blit shader per kind of texture first (tens of milliseconds each before the
// first frame); the game's textures are small, so filtering them here costs microseconds.
#include <GLES3/gl3.h>

#include <cstdint>

namespace Engine {

// The side of the next smaller level (never below 1), as OpenGL sizes its levels.
constexpr int NextMipSide(int side) {
    return side > 1 ? side / 2 : 1;
}

// Resamples `src` (sw x sh) to `dst` (dw x dh, no larger) by a bilinear sample at the
// centre of each target texel, edges clamped: the average of 2 x 2 texels where a side
// halves exactly, as the GPU's linear blit gives.
void ShrinkRgba(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh);

// Uploads `rgba` (rows bottom first) with every mipmap level to the bound GL_TEXTURE_2D.
void UploadRgbaMipmapped(int w, int h, const uint8_t* rgba);

}  // namespace Engine
