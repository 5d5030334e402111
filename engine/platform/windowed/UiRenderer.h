#pragma once
// Draws a canvas from the engine's UI model: images (sprites, rounded panels, fills,
// "_MaskTex" masks), texts (wrapped and aligned, outlined or bold) and the 3D objects
// placed under the canvas (the flying coin), in hierarchy order, faded by canvas groups
// and clipped to scroll views' viewports.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/platform/windowed/FontAtlas.h"
#include "engine/platform/windowed/GlTextures.h"
#include "engine/platform/windowed/SceneRenderer.h"
#include "engine/platform/windowed/TextLayout.h"
#include "engine/platform/windowed/UiBatch.h"

namespace Engine {

class Canvas;
class GameObject;
class Image;
class Text;
class RectTransform;

class UiRenderer {
  public:
    UiRenderer(GlTextures& textures, SceneRenderer& scene, FontAtlas& font, UiBatch& batch);

    // One canvas over a game area of `w` x `h` pixels.
    void DrawCanvas(Canvas& canvas, int w, int h);
    // The same walk, describing what it would draw to `damage` instead.
    void SurveyCanvas(Canvas& canvas, int w, int h, FrameDamage& damage);

    // Drawing helpers for screens the engine model does not hold (the ad panel),
    // in game-area pixels; call between Begin and End.
    void Begin(int w, int h);
    void FillRect(float x0, float y0, float x1, float y1, Color color, float radius = 0);
    void Label(std::string_view text, float x0, float y0, float x1, float y1, float sizePx,
               Color color, TextAnchor alignment, bool bold = false);
    void End();

    // A 2D affine map of game-area pixels: x' = a x + c y + tx, y' = b x + d y + ty.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        bool identity = true;
        Vector2 Apply(Vector2 p) const {
            return identity ? p : Vector2{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
        }
        // This map after a turn of `degrees` about `pivot`.
        Affine Rotated(float degrees, Vector2 pivot) const;
    };

  private:
    struct WalkState {
        float alpha;
        Clip clip;
        const RectTransform* viewports[4];
        int viewportCount;
        Affine turn;  // the turns of this object and its parents, about their pivots
    };
    void walk(GameObject& o, const WalkState& parent, const Matrix4x4& parent3d);
    void drawImage(const Image& img, const RectTransform& rt, float alpha, float scale,
                   const Affine& turn);
    void drawText(const Text& txt, const RectTransform& rt, float alpha, float scale,
                  const Affine& turn);
    void emitText(std::string_view text, float x0, float y0, float x1, float y1, float sizePx,
                  float lineSpacing, TextAnchor alignment, bool wrap, Color color, bool bold,
                  Color outline, const Affine& turn);
    void beforeQuads();

    GlTextures& textures;
    SceneRenderer& scene;
    FontAtlas& font;
    UiBatch& batch;
    TextLayout layout;
    float factor = 1;  // canvas units to pixels
    int width = 1, height = 1;
    bool depthCleared = false;
    FrameDamage* survey = nullptr;
};

}  // namespace Engine
