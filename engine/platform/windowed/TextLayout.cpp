/*
 * Turns a string into placed glyphs and lines. Run makes two passes: the first sets glyphs left to
 * right from x = 0 on each line and closes lines at newlines or when the width runs out, and the
 * second shifts each line sideways and gives it a baseline. IsBreakableBefore decides where
 * wrapping may cut, and endLine records each finished range with its visible width, which the
 * second pass needs for alignment. Heights grow upwards from the bottom of the box.
 */
#include "engine/platform/windowed/TextLayout.h"

#include <algorithm>
#include <limits>

#include "engine/platform/windowed/Utf8.h"

namespace Engine {
namespace {

// Code points next to which a line may break without any blank.
bool isWide(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line must not start with (closing marks, small kana, the long vowel mark).
bool noLineStart(uint32_t c) {
    static constexpr char32_t LIST[] =
        U")]},.!?:;%\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\u2026\u2025"
        U"\uFF09\u300D\u300F\u3011\u3015\u3009\u300B\uFF5D\uFF3D\u301F\u2019\u201D"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"
        U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3005\u301C";
    for (char32_t l : LIST)
        if (l == c) return true;
    return false;
}

// Characters a line must not end with (opening marks).
bool noLineEnd(uint32_t c) {
    static constexpr char32_t LIST[] =
        U"([{\uFF08\u300C\u300E\u3010\u3014\u3008\u300A\uFF5B\uFF3B\u301D\u2018\u201C";
    for (char32_t l : LIST)
        if (l == c) return true;
    return false;
}

bool isBlank(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

}  // namespace

bool TextLayout::IsBreakableBefore(uint32_t prev, uint32_t cp) {
    // A zero prev marks the start of a line. Refusing a break before a blank keeps blanks at the
    // end of the line they follow.
    if (prev == 0 || isBlank(cp)) return false;
    // Latin text, the common case: only a blank before makes a break.
    if (prev < 0x2E80 && cp < 0x2E80 && prev != 0x3000) return isBlank(prev) && !noLineStart(cp);
    // These bans come before the permissions below, so a closing mark stays with its predecessor
    // even after a blank.
    if (noLineStart(cp) || noLineEnd(prev)) return false;
    if (isBlank(prev)) return true;
    return isWide(prev) || isWide(cp);
}

// Each line begins where the last one ended, so the lines cover the glyphs without gaps. The
// backward scan leaves trailing blanks out of the width, and a line of nothing but blanks has
// width 0.
void TextLayout::endLine(size_t end) {
    size_t begin = lines.empty() ? 0 : lines.back().end;
    float w = 0;
    for (size_t i = end; i > begin; --i) {
        const PlacedGlyph& g = glyphs[i - 1];
        if (!isBlank(g.codepoint)) {
            w = g.x + g.advance;
            break;
        }
    }
    lines.push_back({begin, end, w});
}

void TextLayout::Run(std::string_view text, const FontMetrics& font, const TextLayoutParams& p) {
    glyphs.clear();
    lines.clear();
    const float scale = p.fontSize;
    const float ascent = font.Ascent() * scale, descent = font.Descent() * scale;
    const float natural = ascent + descent + font.LineGap() * scale;
    lineHeight = natural * p.lineSpacing;
    // Without wrapping the limit is the largest float, so the overflow test below needs no
    // separate case.
    const float maxW = p.wrap && p.width > 0 ? p.width : std::numeric_limits<float>::max();
    constexpr size_t NONE = std::numeric_limits<size_t>::max();

    size_t lineStart = 0, breakAt = NONE;
    float pen = 0;
    uint32_t prev = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = Utf8::Next(text, pos);
        if (cp == '\r' || cp == '\n') {
            // A carriage return and line feed together make one line end.
            if (cp == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
            endLine(glyphs.size());
            lineStart = glyphs.size();
            pen = 0;
            prev = 0;
            breakAt = NONE;
            continue;
        }
        if (cp == '\t') cp = ' ';
        float adv = font.Advance(cp) * scale;
        // A newline resets prev to 0, so no kerning reaches across it.
        float kern = prev ? font.Kerning(prev, cp) * scale : 0;
        // Noted before the overflow test, so that this very character can open the next line.
        if (IsBreakableBefore(prev, cp)) breakAt = glyphs.size();
        // Blanks may hang past the edge. Requiring a glyph on the line already means a box
        // narrower than one character still gets one per line instead of looping on empty lines.
        if (!isBlank(cp) && pen + kern + adv > maxW && glyphs.size() > lineStart) {
            // Take "ab cd" with advances of 3. At width 13, d would end at 15, so c moves from x =
            // 9 to 0 and d follows at 3. At width 10, c itself overflows; the break is then at the
            // end of the glyphs and the other branch simply closes the line.
            if (breakAt != NONE && breakAt > lineStart && breakAt < glyphs.size()) {
                // The word since the last opportunity moves down whole.
                endLine(breakAt);
                float shift = glyphs[breakAt].x;
                for (size_t i = breakAt; i < glyphs.size(); ++i) glyphs[i].x -= shift;
                pen -= shift;
                lineStart = breakAt;
            } else {
                endLine(glyphs.size());
                lineStart = glyphs.size();
                pen = 0;
            }
            // The old opportunity belongs to the line just closed.
            breakAt = NONE;
            kern = 0;
        }
        glyphs.push_back({cp, pen + kern, 0, adv});
        pen += kern + adv;
        prev = cp;
    }
    // Runs unconditionally, so empty text still has one line and a final newline adds an empty
    // one.
    endLine(glyphs.size());

    // Alignment: each line in its own box of lineHeight, glyphs centred in the box.
    const float blockH = lineHeight * static_cast<float>(lines.size());
    float top;
    // top is the upper edge of the text block. In a box 100 high with two lines of 20, it is 100
    // for upper, 40 for lower and 70 for middle.
    switch (p.alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            top = p.height;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = blockH;
            break;
        default:
            top = (p.height + blockH) * 0.5f;
            break;
    }
    // Distance from a line box's top to its baseline. With ascent 8, descent 2 and a line height
    // of 14, it is 2 + 8 = 10.
    const float inBox = (lineHeight - (ascent + descent)) * 0.5f + ascent;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float dx = 0;
        switch (p.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                // Negative when an unwrapped line is wider than the box, which then spills over
                // equally on both sides.
                dx = (p.width - l.width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                dx = p.width - l.width;
                break;
            default:
                break;
        }
        float baseline = top - static_cast<float>(li) * lineHeight - inBox;
        for (size_t i = l.begin; i < l.end; ++i) {
            glyphs[i].x += dx;
            glyphs[i].y = baseline;
        }
    }
}

}  // namespace Engine
