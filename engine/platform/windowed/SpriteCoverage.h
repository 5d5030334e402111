#pragma once
// Where a sprite's texture can change a pixel. A blended or added texel of alpha 0 leaves
// the pixel as it was, so a sprite need only cover the part of its quad where a linear,
// mipmapped sample can read a non-zero alpha: the rest costs a software rasteriser its
// fetch and blend for nothing. The parts are rectangles on a grid of the image, one list
// for each coarsest mip level a sample may read.
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// Texture coordinates, [u0, u1] x [v0, v1].
struct UvRect {
    float u0, v0, u1, v1;
};

class SpriteCoverage {
  public:
    // Crops for samples that read levels 0 to LEVELS - 1; coarser ones get the whole quad.
    static constexpr int LEVELS = 5;
    // Cells per side at most (fewer for an image with fewer texels).
    static constexpr int GRID = 16;
    // More rectangles than this in a crop: each grid row keeps one span.
    static constexpr size_t MAX_RECTS = 24;

    // The whole quad at every level.
    SpriteCoverage();
    // From RGBA rows (`w` by `h`) and their mipmaps as MipChain makes them.
    static SpriteCoverage Of(int w, int h, const uint8_t* rgba);

    // Rectangles holding every point where a sample from levels 0..maxLevel can read a
    // non-zero alpha; none for an image that is transparent throughout.
    std::span<const UvRect> Rects(int maxLevel) const;
    // The smallest rectangle around Rects(maxLevel), alone (none when those are none).
    std::span<const UvRect> Bounds(int maxLevel) const;
    // The whole quad alone.
    static std::span<const UvRect> Whole();
    int Width() const { return width; }
    int Height() const { return height; }

  private:
    std::vector<UvRect> rects;
    uint32_t first[LEVELS + 1] = {};
    UvRect bounds[LEVELS] = {};
    int width = 1, height = 1;
};

// The coarsest mip level a sample can read on a camera-facing quad of `texels` (the
// texture's longer side) drawn `pixels` wide on screen, with a level to spare for the
// rasteriser's own rounding of the level of detail.
int SpriteMaxLevel(int texels, float pixels);

// Whichever of the whole quad, the crop's bounds and the crop costs a software rasteriser
// least for a sprite `pixels` wide: it shades every covered pixel, and along each edge of a
// triangle whole blocks of EDGE_PIXELS per pixel of edge for a part of them. Many thin parts
// cost more than the pixels they leave out.
inline constexpr float EDGE_PIXELS = 4.0f;
std::span<const UvRect> CheapestCover(const SpriteCoverage& cover, int maxLevel, float pixels);

}  // namespace Engine
