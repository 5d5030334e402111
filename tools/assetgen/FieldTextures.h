#pragma once
// Textures of the playing field: block shading, road, just points, coin, pole, colour
// ramps and the backdrop. Sizes and looks are listed in AssetCatalog.h.
#include <cstdint>

#include "tools/assetgen/Canvas.h"

namespace AssetGen {

Canvas PaintBlockGradient(bool faceLeft, uint32_t seed);
Canvas PaintRoad(uint32_t seed);
Canvas PaintRoadGuide();
Canvas PaintJustPoint(bool bonus);
Canvas PaintCoinStar();
Canvas PaintPole();
Canvas PaintBlockRamp();
Canvas PaintBackgroundRamp();
Canvas PaintSkyGradient();
Canvas PaintHills(bool top, uint32_t seed);

// Where the coin star's outline sits in its sprite: the star mesh maps onto it.
inline constexpr float COIN_STAR_SPRITE_RADIUS = 0.45f;  // outer point radius / sprite size
inline constexpr float COIN_STAR_INNER_RATIO = 0.5f;

}  // namespace AssetGen
