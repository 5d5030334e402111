#pragma once
// The portrait game area inside a window of any shape: the largest 9:16 rectangle that
// fits, centred, with bars on the sides or at the top and bottom.
#include "engine/core/Math.h"

namespace Engine {

struct GameArea {
    int x = 0, y = 0;  // lower-left corner in drawable pixels (GL convention)
    int width = 1, height = 1;
};

class Letterbox {
  public:
    static constexpr int ASPECT_W = 9;
    static constexpr int ASPECT_H = 16;

    // The game area of a drawable surface of `drawableW` x `drawableH` pixels.
    static GameArea Fit(int drawableW, int drawableH);

    // A window point (top-left origin, window units) as game-area pixels from the
    // lower-left corner. `scale` is drawable pixels per window unit (HiDPI).
    // Returns false when the point lies outside the game area; `out` is then clamped
    // to the area's edge.
    static bool ToGame(const GameArea& area, int drawableH, Vector2 windowPoint, Vector2 scale,
                       Vector2& out);

    // Default window size for a usable display of `displayW` x `displayH`: 540 x 960
    // when it fits, else the largest 9:16 size within 90 % of the display.
    static void DefaultWindowSize(int displayW, int displayH, int& width, int& height);
};

}  // namespace Engine
