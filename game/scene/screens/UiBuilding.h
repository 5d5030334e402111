#pragma once
// The small helpers every screen builder uses: UI objects anchored on their parent, images,
// texts, buttons and countdown meters, and the screens' shared palette.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace Engine

namespace GameScene::UiBuild {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

inline constexpr Vector2 CENTER{0.5f, 0.5f};
inline constexpr Vector2 TOP{0.5f, 1.0f};
inline constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vector2 BOTTOM{0.5f, 0.0f};
inline constexpr Vector2 BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vector2 BOTTOM_RIGHT{1.0f, 0.0f};

inline constexpr Color INK{0.27f, 0.25f, 0.3f, 1};
inline constexpr Color PANEL{1.0f, 0.98f, 0.95f, 1};
inline constexpr Color DIM{0, 0, 0, 0.55f};
inline constexpr Color FOOTER_BT{1.0f, 0.98f, 0.95f, 0.95f};
inline constexpr Color PLAY_GREEN{0.3f, 0.75f, 0.45f, 1};
inline constexpr Color ACCENT_PINK{0.96f, 0.45f, 0.6f, 1};
inline constexpr Color CONTINUE_BLUE{0.36f, 0.5f, 0.95f, 1};
inline constexpr Color NO_GREY{0.6f, 0.6f, 0.62f, 1};
inline constexpr Color COIN_GOLD{1.0f, 0.82f, 0.2f, 1};
inline constexpr Color BADGE_RED{0.92f, 0.25f, 0.25f, 1};
inline constexpr Color FRAME_GOLD{1.0f, 0.8f, 0.25f, 1};
inline constexpr Color TAB_BLUE{0.38f, 0.55f, 0.85f, 1};
inline constexpr Color TRACK_GREY{0.85f, 0.85f, 0.88f, 1};
inline constexpr Color BUTTON_SHADOW{0.3f, 0.25f, 0.36f, 0.28f};

// A meter's mask is opaque up to an edge and clear after it; the bar shows the span of the
// mask that its "_MaskTex" offset sweeps, so the edge crosses the bar from end to end. The
// countdowns run from 0.31 (full) to 0.5 (empty) over a mask cut at 0.5, the stage progress
// from 0.74 (empty) to 0.52 (full) over one cut at 0.74.
inline constexpr const char* METER_MASK = "UI/Texture/GaugeMask";
inline constexpr float METER_MASK_SPAN = 0.19f;
inline constexpr const char* PROGRESS_MASK = "UI/Texture/ProgressMask";
inline constexpr float PROGRESS_MASK_SPAN = 0.22f;

// A UI object anchored at `anchor` of its parent, at `pos` with `size`.
GameObject& UiObject(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                     Vector2 size);
// A UI object that fills its parent.
GameObject& Stretched(const std::string& name, GameObject& parent);
Engine::RectTransform& RectOf(GameObject& o);

// A plain or rounded rectangle; only the ones that must catch touches do so.
Engine::Image& AddImage(GameObject& o, Color color, float radius = 0, bool catchesTouch = false);
Engine::Text& AddText(GameObject& o, std::string_view str, float fontSize, Color color = INK,
                      bool bold = false);
// A centred text of its own object.
Engine::Text& Label(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                    std::string_view str, float fontSize, Color color = INK, bool bold = false);

// How a button's caption is drawn: its size as a share of the button's shorter side.
struct CaptionStyle {
    float scale = 0.42f;
    Color outline = Color::Clear();
};
// The dialogs' large buttons: a slightly smaller caption with a soft outline.
inline constexpr CaptionStyle DIALOG_CAPTION{0.38f, {0, 0, 0, 0.25f}};

// A rounded button that takes its touches on its own rectangle, with a centred caption
// (none when `caption` is empty).
GameObject& RoundButton(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                        Vector2 size, Color color, std::string_view caption, Color captionColor,
                        std::function<void()> onClick, CaptionStyle style = {});

// A countdown bar: a back and a bar whose material's "_MaskTex" offset shows the time.
Engine::Material& Meter(GameObject& parent, const std::string& backName,
                        const std::string& mainName, Vector2 pos, Vector2 size,
                        Engine::Image*& back, Engine::Image*& bar);

// A soft shadow under a light button on a light panel, so it reads as raised; made before
// the button so that it is drawn under it.
Engine::Image& ButtonShadow(const std::string& name, GameObject& parent, Vector2 anchor,
                            Vector2 pos, Vector2 size);

// Full-screen shade under a dialog; it also keeps touches from reaching the play area.
void Shade(GameObject& parent, const std::string& name);

}  // namespace GameScene::UiBuild
