#pragma once
// Paints a cat's 256 x 256 skin in the layout of CatUvLayout.h, and its portrait.
#include <cstdint>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/CatLooks.h"

namespace AssetGen {

Canvas PaintCatSkin(const CatLook& look, uint32_t seed);
// Head portrait on a transparent background, cut from the painted skin: 128 x 128 in the
// collection, larger for the web page's app icons.
Canvas PaintCatIcon(const CatLook& look, const Canvas& skin, int size = 128);

}  // namespace AssetGen
