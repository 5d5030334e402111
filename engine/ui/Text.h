#pragma once
// UTF-8 text on a canvas. A change of text is a trace event, so scripts can read the HUD.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    const std::string& GetText() const { return text; }
    void SetText(std::string_view t);

    float fontSize = 40;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    Color outlineColor = Color::Clear();

  private:
    std::string text;
};

}  // namespace Engine
