#pragma once
// The web page's app icon: the first cat's portrait standing on a road, on a square that
// fills the whole icon, so a launcher may cut it to any shape ("maskable": everything that
// matters lies within the middle 80 %).
#include "tools/assetgen/Canvas.h"

namespace AssetGen {

// `catSkin` is the first cat's painted skin and `road` the road texture, as the game has them.
Canvas PaintAppIcon(int size, const Canvas& catSkin, const Canvas& road);

}  // namespace AssetGen
