#pragma once
// The application icon: the cat on its block over the sky, painted from shapes so that
// every size is drawn sharp rather than scaled from one picture.
#include "tools/assetgen/Canvas.h"

namespace IconGen {

// The sizes desktops look for under hicolor/<N>x<N>/apps.
inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256, 512};

AssetGen::Canvas PaintIcon(int size);

}  // namespace IconGen
