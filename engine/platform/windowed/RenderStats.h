#pragma once
// What the last frame cost the GPU driver: draw calls and the instances and vertices
// they carried.
namespace Engine {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int uiVertices = 0;
    int particles = 0;
    int untexturedDraws = 0;  // drawn without a texture fetch
    int levelZeroDraws = 0;   // only magnified: sampled without mipmaps
    long redrawnPixels = 0;   // of the game area; all of it unless partial redraws are on
    int passes = 0;           // one per rectangle redrawn
    int busiestPassDrawCalls = 0;
    void Reset() { *this = RenderStats{}; }
};

}  // namespace Engine
