#pragma once
// Lays a UTF-8 string out in a rectangle: explicit line breaks, word wrap at spaces for
// Latin text and between characters for Japanese (without starting a line with closing
// punctuation or small kana), line spacing and the nine alignments of Engine::Text.
// Pure arithmetic over font metrics, so it is the same with or without a GL context.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"

namespace Engine {

// Horizontal metrics of a font at size 1 (one em).
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    virtual float Advance(uint32_t codepoint) const = 0;
    virtual float Kerning(uint32_t /*left*/, uint32_t /*right*/) const { return 0; }
    virtual float Ascent() const = 0;   // above the baseline, positive
    virtual float Descent() const = 0;  // below the baseline, positive
    virtual float LineGap() const { return 0; }
};

struct PlacedGlyph {
    uint32_t codepoint;
    float x, y;     // pen position on the baseline, in the rectangle (origin lower-left, y up)
    float advance;  // at the laid-out size
};

struct TextLayoutParams {
    float width = 0, height = 0;  // the rectangle
    float fontSize = 40;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
};

class TextLayout {
  public:
    TextLayout() {
        glyphs.reserve(256);
        lines.reserve(32);
    }
    // Replaces the previous result; reuses its storage.
    void Run(std::string_view text, const FontMetrics& font, const TextLayoutParams& p);

    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs; }
    int LineCount() const { return static_cast<int>(lines.size()); }
    float LineHeight() const { return lineHeight; }
    // Width of line `i` without its trailing blanks.
    float LineWidth(int i) const { return lines[static_cast<size_t>(i)].width; }

    static bool IsBreakableBefore(uint32_t prev, uint32_t cp);

  private:
    struct Line {
        size_t begin, end;  // glyph range
        float width;
    };
    void endLine(size_t end);
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;
    float lineHeight = 0;
};

}  // namespace Engine
