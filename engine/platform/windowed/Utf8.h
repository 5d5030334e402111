#pragma once
// UTF-8 decoding for text drawing. Malformed bytes become U+FFFD one byte at a time,
// so a broken string still draws and never reads past its end.
#include <cstdint>
#include <string_view>

namespace Engine::Utf8 {

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it.
inline uint32_t Next(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || pos + static_cast<size_t>(len) > s.size()) {
        ++pos;
        return REPLACEMENT;
    }
    uint32_t cp = b0 & (0x7Fu >> len);
    for (int i = 1; i < len; ++i) {
        uint8_t b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr uint32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT;
    }
    pos += static_cast<size_t>(len);
    return cp;
}

}  // namespace Engine::Utf8
