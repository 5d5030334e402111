/*
 * Does the pixel arithmetic of the portrait area: fits it into a surface, maps window points into
 * it and picks a starting window size. Fit's result is the area that ToGame expects, together with
 * the same drawable height.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>

namespace Engine {

GameArea Letterbox::Fit(int drawableW, int drawableH) {
    GameArea a;
    if (drawableW <= 0 || drawableH <= 0) return a;
    // Compare w/h with 9/16 in integers so a 9:16 surface is never shaved by rounding.
    if (static_cast<long long>(drawableW) * ASPECT_H >
        static_cast<long long>(drawableH) * ASPECT_W) {
        // Wider than 9:16, so the height decides: 1920 x 1080 gives 607 x 1080, and the centring
        // below puts x at 656.
        a.height = drawableH;
        a.width =
            std::max(1, static_cast<int>(static_cast<long long>(drawableH) * ASPECT_W / ASPECT_H));
    } else {
        a.width = drawableW;
        a.height =
            std::max(1, static_cast<int>(static_cast<long long>(drawableW) * ASPECT_H / ASPECT_W));
    }
    a.x = (drawableW - a.width) / 2;
    a.y = (drawableH - a.height) / 2;
    return a;
}

bool Letterbox::ToGame(const GameArea& area, int drawableH, Vector2 windowPoint, Vector2 scale,
                       Vector2& out) {
    float px = windowPoint.x * scale.x;
    float py = static_cast<float>(drawableH) - windowPoint.y * scale.y;  // flip to lower-left
    float gx = px - static_cast<float>(area.x);
    float gy = py - static_cast<float>(area.y);
    float w = static_cast<float>(area.width), h = static_cast<float>(area.height);
    bool inside = gx >= 0 && gy >= 0 && gx < w && gy < h;
    // The far edge is exclusive, so the last valid pixel is w - 1.
    out = {std::clamp(gx, 0.0f, w - 1), std::clamp(gy, 0.0f, h - 1)};
    return inside;
}

void Letterbox::DefaultWindowSize(int displayW, int displayH, int& width, int& height) {
    width = 540;
    height = 960;
    if (displayW <= 0 || displayH <= 0) return;
    int maxH = displayH * 9 / 10, maxW = displayW * 9 / 10;
    if (height <= maxH && width <= maxW) return;
    // The tighter limit decides: a 1366 x 768 display allows 1229 x 691, which gives 388 x 691.
    height = std::min(maxH, maxW * ASPECT_H / ASPECT_W);
    width = height * ASPECT_W / ASPECT_H;
    width = std::max(width, 90);
    height = std::max(height, 160);
}

}  // namespace Engine
