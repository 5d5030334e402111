#pragma once
// Particle sprites (see AssetCatalog.h for sizes and looks).
#include "tools/assetgen/Canvas.h"

namespace AssetGen {

Canvas PaintSoftDot();
Canvas PaintEffectStar();
Canvas PaintSparkle();
Canvas PaintRing();
Canvas PaintStreak();
// Toes towards the top of the image.
Canvas PaintFootprint();
// Seen from above, head towards the top of the image.
Canvas PaintDragonfly();
Canvas PaintConfetti();
Canvas PaintShadow();

}  // namespace AssetGen
