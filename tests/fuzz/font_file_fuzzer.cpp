// The font loader: any bytes TrueTypeCheck accepts are then read by stb_truetype exactly as
// the text path reads them (metrics, every kind of code point, glyph boxes and bitmaps), so
// a gap in the check shows up here as a sanitizer report. The seed is the shipped font cut
// to four glyphs (a derived IPA font, under the IPA Font License like the shipped one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// An assertion inside stb_truetype counts as a crash here, as it would in a debug build.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_assert(x)         \
    do {                        \
        if (!(x)) std::abort(); \
    } while (0)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb/stb_truetype.h>
#pragma clang diagnostic pop

#include "engine/resources/TrueTypeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    if (!Engine::TrueTypeCheck::Check(data, size, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    // stb_truetype keeps pointers into the bytes: give it a copy it may keep.
    std::vector<unsigned char> bytes(data, data + size);
    stbtt_fontinfo font;
    if (stbtt_GetFontOffsetForIndex(bytes.data(), 0) != 0) std::abort();
    if (!stbtt_InitFont(&font, bytes.data(), 0)) return 0;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);

    std::vector<int> codepoints = {0, ' ', 'A', 0x3042, 0x732B, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    for (size_t i = 0; i + 1 < size && codepoints.size() < 64; i += size / 24 + 1)
        codepoints.push_back(data[i] << 8 | data[i + 1]);
    std::vector<unsigned char> bitmap;
    for (int cp : codepoints) {
        stbtt_FindGlyphIndex(&font, cp);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        for (float px : {12.0f, 200.0f}) {
            const float scale = stbtt_ScaleForMappingEmToPixels(&font, px);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&font, cp, scale, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            // The atlas takes nothing larger than itself; keep the fuzzer's pages small.
            if (w <= 0 || h <= 0 || w > 256 || h > 256) continue;
            bitmap.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            stbtt_MakeCodepointBitmap(&font, bitmap.data(), w, h, w, scale, scale, cp);
        }
    }
    return 0;
}
