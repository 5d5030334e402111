#pragma once
// How many texels a flat textured mesh spans per screen pixel, for a mesh lying in its own
// x-y plane with uvs that follow x and y linearly (a quad or a band of quads), when it
// faces the camera squarely: then the texture is stretched the same everywhere on it, and
// at most one texel per pixel means it is only ever magnified. A sampler without mipmaps
// then draws the very same pixels, without working out a level of detail for every one
// (a quarter of a textured pixel's cost on a software rasteriser): the backdrop's hills.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {

// The affine map from a flat mesh's local x and y to its uv.
struct FlatUv {
    float z = 0;         // the plane the mesh lies in
    Vector2 perX, perY;  // uv change per unit of local x and of local y
};

// Whether the mesh is flat in its own x-y plane with uvs an affine function of x and y.
bool FindFlatUv(const Mesh& mesh, FlatUv& out);

struct TexelFootprint {
    Vector2 texels;  // texture size, times the material's tiling
    int viewportW = 0, viewportH = 0;
};

// The most texels one pixel step along the screen's x or y crosses (the larger of the two,
// each the sum over the texture's axes, which bounds its length from above); infinity when
// the mesh does not face the camera squarely or lies behind it.
float MaxTexelsPerPixel(const Matrix4x4& clipFromLocal, const FlatUv& uv,
                        const TexelFootprint& footprint);

}  // namespace Engine
