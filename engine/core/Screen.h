#pragma once
// The drawable surface in pixels, set by the platform back end.
namespace Engine {

class Screen {
  public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSize(int width, int height, float dpi = 160.0f);
    static constexpr int DEFAULT_WIDTH = 720;
    static constexpr int DEFAULT_HEIGHT = 1280;
};

}  // namespace Engine
