#pragma once
// Textures of the canvas: meter masks and the tutorial's pressing finger.
#include "tools/assetgen/Canvas.h"

namespace AssetGen {

// A meter mask: opaque left of `edge` (a fraction of the width), clear right of it. The
// meter's material slides it by its "_MaskTex" offset over a span of the mask.
Canvas PaintMeterMask(float edge);
// A pointing hand seen from the back, finger up, white with a dark outline.
Canvas PaintTutorialFinger();

}  // namespace AssetGen
