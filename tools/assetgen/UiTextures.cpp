/*
 * Paints a hard-edged opacity mask and a hand assembled from signed distances, layered from the
 * dark rim up to the creases.
 */
#include "tools/assetgen/UiTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/AssetCatalog.h"

namespace AssetGen {

Canvas PaintMeterMask(float edge) {
    const int w = Catalog::METER_MASK_WIDTH, h = 4;
    // Rounding puts the cut between two pixels: at width 1000, an edge of 0.74 makes column 739
    // opaque and 740 clear.
    const int cut = static_cast<int>(std::lround(edge * static_cast<float>(w)));
    Canvas img(w, h, {1, 1, 1, 0});
    img.Paint([cut](float x, float) {
        return Rgba{1, 1, 1, x < static_cast<float>(cut) ? 1.f : 0.f};
    });
    return img;
}

Canvas PaintTutorialFinger() {
    Canvas img(256, 256, Rgba::Hex(0xffffff, 0));
    // The raised index finger, the three curled fingers as knuckles, the palm and the thumb.
    const Vec2 knuckles[] = {{142, 136}, {170, 142}, {195, 152}};
    auto hand = [&](Vec2 p) {
        // The smallest distance to the parts is the distance to their union, so they merge into
        // one silhouette.
        float d = SdSegment(p, {112, 40}, {112, 150}, 20);
        d = std::min(d, SdRoundRect(p, {150, 186}, {56, 40}, 30));
        d = std::min(d, SdSegment(p, {96, 190}, {66, 150}, 16));
        for (Vec2 k : knuckles) d = std::min(d, SdCircle(p, k, 17));
        return d;
    };
    const Rgba outline = Rgba::Hex(0x4a4350), skin = Rgba::Hex(0xffffff);
    const Rgba crease = Rgba::Hex(0xd8d0de);
    // Subtracting 7 grows the silhouette by 7 units. It must be painted before the skin, which
    // then covers all but the rim.
    img.FillShape([&](Vec2 p) { return hand(p) - 7; }, outline);
    img.FillShape(hand, skin);
    for (float x : {156.0f, 183.0f})
        img.FillShape([&](Vec2 p) { return SdSegment(p, {x, 140}, {x, 160}, 2.5f); }, crease);
    img.FillShape([](Vec2 p) { return SdRoundRect(p, {112, 52}, {9, 11}, 8); }, crease);
    img.Bleed(3);
    return img;
}

}  // namespace AssetGen
