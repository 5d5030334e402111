/*
 * Turns a code point and a pixel size into a rectangle of the atlas texture. Glyph looks in its
 * cache; on a miss it asks the ShelfPacker for room, draws into the CPU copy of the atlas and
 * uploads that rectangle. When room runs out the atlas doubles, and once it cannot grow, old
 * shelves are given up and the packer's callback drops their glyphs from the cache. The frame
 * counter decides which shelves are old enough for that.
 */
#include "engine/platform/windowed/FontAtlas.h"

#include "engine/resources/BoundedRead.h"
#include "engine/resources/TrueTypeCheck.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace Engine {

bool ShelfPacker::Insert(int w, int h, int64_t now, bool reuse, Place& out) {
    if (w <= 0 || h <= 0 || w > size || h > size) return false;
    // Heights round up to a multiple of 4, so that similar glyphs share shelves: a box 13 high
    // counts as 16 and goes on shelves 16 to 24 high.
    const int hc = (h + 3) & ~3;
    for (size_t i = 0; i < shelves.size(); ++i) {
        Shelf& s = shelves[i];
        if (s.height >= hc && s.height <= hc + 8 && s.x + w <= size) {
            out = {s.x, s.y, static_cast<int>(i)};
            s.x += w;
            s.lastUsed = now;
            return true;
        }
    }
    if (nextY + hc <= size) {
        shelves.push_back({nextY, hc, w, now});
        out = {0, nextY, static_cast<int>(shelves.size() - 1)};
        nextY += hc;
        return true;
    }
    if (!reuse) return false;
    int best = -1;
    for (size_t i = 0; i < shelves.size(); ++i) {
        const Shelf& s = shelves[i];
        // A shelf used in this frame is passed over, since glyphs already handed out for the frame
        // still point into it.
        if (s.lastUsed >= now || s.height < hc) continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const Shelf& b = shelves[static_cast<size_t>(best)];
        // Oldest first; among equally old, the one that wastes least height.
        if (s.lastUsed < b.lastUsed || (s.lastUsed == b.lastUsed && s.height < b.height))
            best = static_cast<int>(i);
    }
    if (best < 0) return false;
    // Told before the place is handed out, so the caller forgets the old boxes before new ones
    // overwrite them.
    if (onShelfReused) onShelfReused(best);
    Shelf& s = shelves[static_cast<size_t>(best)];
    s.x = w;
    s.lastUsed = now;
    out = {0, s.y, best};
    return true;
}

FontAtlas::FontAtlas() {
    packer.onShelfReused = [this](int shelf) {
        // The key lists grow as glyphs are stored, so a shelf may not have one yet.
        if (static_cast<size_t>(shelf) >= shelfKeys.size()) return;
        for (uint64_t k : shelfKeys[static_cast<size_t>(shelf)]) glyphs.erase(k);
        shelfKeys[static_cast<size_t>(shelf)].clear();
    };
}

FontAtlas::~FontAtlas() {
    // The GL context must still be current here if InitTexture has run.
    if (texture) glDeleteTextures(1, &texture);
}

bool FontAtlas::Load(const std::filesystem::path& file, std::string& why) {
    std::string bytes;
    if (ReadRegularFile(file, TrueTypeCheck::MAX_FONT_BYTES, bytes, why) != BoundedReadResult::Ok) {
        if (why.empty()) why = "not found";
        return false;
    }
    // stb_truetype keeps a pointer into this buffer instead of copying it, so the bytes must stay
    // put for as long as the font is used.
    fileBytes.assign(bytes.begin(), bytes.end());
    if (!TrueTypeCheck::Check(fileBytes.data(), fileBytes.size(), why)) {
        fileBytes.clear();
        return false;
    }
    auto info = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(fileBytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), fileBytes.data(), offset)) {
        fileBytes.clear();
        why = "stb_truetype cannot read it";
        return false;
    }
    font = std::move(info);
    emScale = stbtt_ScaleForMappingEmToPixels(font.get(), 1.0f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(font.get(), &a, &d, &g);
    ascent = static_cast<float>(a) * emScale;
    // The font's descent is negative below the baseline; it is kept here as a positive distance.
    descent = static_cast<float>(-d) * emScale;
    lineGap = static_cast<float>(g) * emScale;
    // Fonts that set their lines solid (IPA Gothic: exactly one em) read cramped in
    // paragraphs of Japanese; give every line at least 1.2 em.
    lineGap = std::max(lineGap, MIN_LINE_HEIGHT - ascent - descent);
    advances.reserve(4096);
    glyphs.reserve(4096);
    return true;
}

// Must run before the first Glyph call, which writes into pixels whether or not there is a
// texture; this is where that buffer gets its first size.
void FontAtlas::InitTexture() {
    const int size = packer.Size();
    pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool FontAtlas::HasGlyph(uint32_t cp) const {
    // Index 0 is the font's missing-glyph box.
    return font && stbtt_FindGlyphIndex(font.get(), static_cast<int>(cp)) != 0;
}

float FontAtlas::Advance(uint32_t cp) const {
    // Half an em stands in when no font is loaded, so text can still be measured.
    if (!font) return 0.5f;
    if (auto it = advances.find(cp); it != advances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(font.get(), static_cast<int>(cp), &adv, &lsb);
    float a = static_cast<float>(adv) * emScale;
    // The cache is filled from a const method, so measuring from two threads at once needs a lock.
    advances.emplace(cp, a);
    return a;
}

float FontAtlas::LadderSize(float px) {
    // Written as a negation so that NaN ends up here too.
    if (!(px > 0)) return 6.0f;
    if (px <= 48.0f) return std::max(6.0f, std::round(px));
    const float step = std::log(1.05f);
    // Rounds to the nearest whole number of 5 % steps above 48: for 60 px, 4.57 steps become 5,
    // and 48 x 1.05^5 gives 61 px.
    float k = std::round(std::log(px / 48.0f) / step);
    return std::min(200.0f, std::round(48.0f * std::exp(k * step)));
}

bool FontAtlas::grow() {
    const int old = packer.Size();
    if (old >= MAX_SIZE) return false;
    if (beforeReshape) beforeReshape();
    const int size = old * 2;
    std::vector<unsigned char> bigger(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    // Copied row by row because the stride changes: row y starts at y * 512 before and at y * 1024
    // after. Each glyph keeps its pixel position, so cached entries stay valid.
    for (int y = 0; y < old; ++y)
        std::memcpy(&bigger[static_cast<size_t>(y) * static_cast<size_t>(size)],
                    &pixels[static_cast<size_t>(y) * static_cast<size_t>(old)],
                    static_cast<size_t>(old));
    pixels.swap(bigger);
    // Existing shelves stay where they are and gain free room at their right ends.
    packer.Resize(size);
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The same texture name gets the larger image, so Texture() returns the same value as
        // before.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    return true;
}

// The returned pointer survives later insertions, as unordered_map does not move its elements. It
// dies when the glyph's shelf is reused, which cannot happen in the frame that asked for it,
// because both a hit and an insertion mark the shelf as used.
const AtlasGlyph* FontAtlas::Glyph(uint32_t cp, float ladderPx) {
    if (!font) return nullptr;
    const uint64_t k = key(cp, ladderPx);
    if (auto it = glyphs.find(k); it != glyphs.end()) {
        if (it->second.shelf < 0) return nullptr;
        packer.Touch(it->second.shelf, frame);
        return &it->second.g;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(font.get(), ladderPx);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(font.get(), static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    Entry e;
    e.g.w = x1 - x0;
    e.g.h = y1 - y0;
    e.g.xoff = x0;
    e.g.yoff = y0;
    e.g.ladderPx = ladderPx;
    e.shelf = -1;
    if (e.g.w <= 0 || e.g.h <= 0) {
        glyphs.emplace(k, e);  // a blank: remembered, never drawn
        return nullptr;
    }
    // One pixel of empty border keeps linear filtering from reading the neighbours.
    const int pw = e.g.w + 2, ph = e.g.h + 2;
    ShelfPacker::Place place;
    // The order matters: free room first, then growth, and reuse last, since reuse throws away
    // glyphs that may be wanted again.
    bool ok = packer.Insert(pw, ph, frame, false, place);
    if (!ok && grow()) ok = packer.Insert(pw, ph, frame, false, place);
    if (!ok) ok = packer.Insert(pw, ph, frame, true, place);
    // Not remembered as a blank is, so a later frame, when this frame's shelves may be reused,
    // tries again.
    if (!ok) return nullptr;
    // Read after the packing, because grow may have doubled it.
    const int size = packer.Size();
    // A reused shelf still holds old glyphs; without clearing, their pixels would show in the new
    // border.
    for (int y = 0; y < ph; ++y)
        std::memset(&pixels[static_cast<size_t>(place.y + y) * static_cast<size_t>(size) +
                            static_cast<size_t>(place.x)],
                    0, static_cast<size_t>(pw));
    unsigned char* dst = &pixels[static_cast<size_t>(place.y + 1) * static_cast<size_t>(size) +
                                 static_cast<size_t>(place.x + 1)];
    stbtt_MakeCodepointBitmap(font.get(), dst, e.g.w, e.g.h, size, scale, scale,
                              static_cast<int>(cp));
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The source rows are as long as the whole atlas though just pw pixels of each are sent.
        // It goes back to 0 afterwards, or later uploads would step through their data wrongly.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
        glTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, pw, ph, GL_RED, GL_UNSIGNED_BYTE,
                        &pixels[static_cast<size_t>(place.y) * static_cast<size_t>(size) +
                                static_cast<size_t>(place.x)]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    // The recorded place is that of the ink, inside the border.
    e.g.x = place.x + 1;
    e.g.y = place.y + 1;
    e.shelf = place.shelf;
    if (shelfKeys.size() <= static_cast<size_t>(place.shelf))
        shelfKeys.resize(static_cast<size_t>(place.shelf) + 1);
    // Listed under its shelf, so that reusing the shelf finds and erases this entry.
    shelfKeys[static_cast<size_t>(place.shelf)].push_back(k);
    return &glyphs.emplace(k, e).first->second.g;
}

}  // namespace Engine
