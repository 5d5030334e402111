/*
 * Turns short descriptions of a screen into engine objects, so that the builders share one way of
 * anchoring, colouring and catching touches. UiObject and Stretched create the object with its
 * rectangle, AddImage and AddText put a graphic on it, and the remaining helpers combine these. No
 * state is kept here: the parent passed in receives the new object, and the caller gets a
 * reference to wire up. The order of the calls matters, because a sibling made later is drawn over
 * an earlier one.
 */
#include "game/scene/screens/UiBuilding.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace GameScene::UiBuild {
// Both anchors are the same point, so the rectangle doesn't grow with its parent and the size
// delta is its full size.
GameObject& UiObject(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Engine::Layers::UI);
    auto& rt = o.AddComponent<Engine::RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return o;
}

GameObject& Stretched(const std::string& name, GameObject& parent) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Engine::Layers::UI);
    o.AddComponent<Engine::RectTransform>().StretchFull();
    return o;
}

// Dereferences without a check, so the object must already have a RectTransform, as everything
// from UiObject and Stretched does.
Engine::RectTransform& RectOf(GameObject& o) {
    return *o.GetComponent<Engine::RectTransform>();
}

Engine::Image& AddImage(GameObject& o, Color color, float radius, bool catchesTouch) {
    auto& img = o.AddComponent<Engine::Image>();
    img.SetColor(color);
    img.cornerRadius = radius;
    img.SetRaycastTarget(catchesTouch);
    return img;
}

Engine::Text& AddText(GameObject& o, std::string_view str, float fontSize, Color color, bool bold) {
    auto& t = o.AddComponent<Engine::Text>();
    t.SetText(str);
    t.fontSize = fontSize;
    t.SetColor(color);
    t.bold = bold;
    // A text lying over a button must not take the touch meant for the image beneath it.
    t.SetRaycastTarget(false);
    return t;
}

Engine::Text& Label(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                    std::string_view str, float fontSize, Color color, bool bold) {
    return AddText(UiObject(name, parent, CENTER, pos, size), str, fontSize, color, bold);
}

GameObject& RoundButton(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                        Vector2 size, Color color, std::string_view caption, Color captionColor,
                        std::function<void()> onClick, CaptionStyle style) {
    GameObject& o = UiObject(name, parent, anchor, pos, size);
    // Half the shorter side as radius gives fully round ends, and a circle when the sides are
    // equal. A {360, 110} button has side 110, radius 55 and, at the default scale of 0.42, a
    // caption of size 46.2.
    const float side = std::min(size.x, size.y);
    AddImage(o, color, side * 0.5f, true);
    o.AddComponent<Engine::Button>().AddListener(std::move(onClick));
    // An empty caption creates no label object at all, so a caller that wants to change the text
    // later must pass a non-empty one.
    if (!caption.empty()) {
        Engine::Text& t =
            AddText(Stretched(name + "Label", o), caption, side * style.scale, captionColor, true);
        t.outlineColor = style.outline;
    }
    return o;
}

Engine::Material& Meter(GameObject& parent, const std::string& backName,
                        const std::string& mainName, Vector2 pos, Vector2 size,
                        Engine::Image*& back, Engine::Image*& bar) {
    // The back comes first so that the bar covers it; both have the same place and size. The two
    // pointers are outputs and are overwritten whatever they held.
    back = &AddImage(UiObject(backName, parent, CENTER, pos, size), Color::White(), size.y * 0.5f);
    bar = &AddImage(UiObject(mainName, parent, CENTER, pos, size), Color::White(), size.y * 0.5f);
    Engine::Material& mat = bar->GetMaterial();
    mat.SetTexture("_MaskTex", METER_MASK);
    // The bar shows 0.19 of the mask's width, starting at the offset. With the edge at 0.5, offset
    // 0.31 shows 0.31 to 0.50 and the bar is full; at 0.405 it shows up to 0.595, so the edge
    // falls in the middle. The offset itself is left to the owner of the returned material.
    mat.SetTextureScale("_MaskTex", {METER_MASK_SPAN, 1});
    // Without blending, the clear part of the mask could not let the back show through.
    mat.transparent = true;
    return mat;
}

// Takes the same position and size as the button it belongs to and moves itself down by 10, so
// callers need no offset of their own.
Engine::Image& ButtonShadow(const std::string& name, GameObject& parent, Vector2 anchor,
                            Vector2 pos, Vector2 size) {
    return AddImage(UiObject(name, parent, anchor, {pos.x, pos.y - 10}, size), BUTTON_SHADOW,
                    std::min(size.x, size.y) * 0.5f);
}

void Shade(GameObject& parent, const std::string& name) {
    AddImage(Stretched(name, parent), DIM, 0, true);
}

}  // namespace GameScene::UiBuild
