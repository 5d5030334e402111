#pragma once
// Checks a font file before stb_truetype may touch it. stb_truetype trusts every offset
// and count in the file, so a truncated or garbled font makes it read past the end, assert
// or recurse without end. This walks exactly what the game's text path makes it read (the
// table directory, the character map it picks, the metrics, every glyph's outline) and
// accepts only a plain TrueType font whose every read stays inside the file. A font it
// accepts is safe for stbtt_InitFont, FindGlyphIndex, GetCodepointHMetrics, GetFontVMetrics,
// GetCodepointBitmapBox and MakeCodepointBitmap with any code point.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

class TrueTypeCheck {
  public:
    static constexpr size_t MAX_FONT_BYTES = 32u << 20;
    // True when the bytes are a font the text path may read; else `why` names the fault.
    static bool Check(const uint8_t* data, size_t size, std::string& why);
};

}  // namespace Engine
