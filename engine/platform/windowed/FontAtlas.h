#pragma once
// Glyphs of one TrueType font (stb_truetype), rasterised on demand at a ladder of pixel
// sizes into a one-channel atlas texture. The atlas packs glyphs in shelves, grows to
// MAX_SIZE and then reuses the shelves that have gone longest unused, so any amount of
// Japanese text fits as long as one frame's glyphs do.
#include <GLES3/gl3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/windowed/TextLayout.h"

struct stbtt_fontinfo;

namespace Engine {

struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas, pixels (y down from the top row)
    int xoff = 0, yoff = 0;          // from the pen position on the baseline, y down
    float ladderPx = 0;              // the size it was rasterised at
};

// Shelf packing with least-recently-used reuse, without any GL: testable alone.
class ShelfPacker {
  public:
    explicit ShelfPacker(int size = 1024) : size(size) {}
    struct Place {
        int x, y, shelf;
    };
    // A spot for a w x h box (callers add their own padding): on a shelf of its height
    // class or a new shelf; with `reuse`, else on the least recently used shelf not used
    // in frame `now`. False when there is none.
    bool Insert(int w, int h, int64_t now, bool reuse, Place& out);
    // Marks a shelf as used in frame `now` (its boxes stay put).
    void Touch(int shelf, int64_t now) { shelves[static_cast<size_t>(shelf)].lastUsed = now; }
    // The boxes of a reused shelf are gone: the caller is told through this callback.
    std::function<void(int shelf)> onShelfReused;
    void Resize(int newSize) { size = newSize; }
    int Size() const { return size; }
    int ShelfCount() const { return static_cast<int>(shelves.size()); }

  private:
    struct Shelf {
        int y, height, x;
        int64_t lastUsed;
    };
    std::vector<Shelf> shelves;
    int nextY = 0;
    int size;
};

class FontAtlas : public FontMetrics {
  public:
    // Room for the play screens' texts; a long document grows it (to 1024, then 2048).
    static constexpr int START_SIZE = 512;
    static constexpr float MIN_LINE_HEIGHT = 1.2f;  // em, ascent + descent + line gap
    static constexpr int MAX_SIZE = 2048;

    FontAtlas();
    ~FontAtlas() override;
    // False with the reason (and text draws as nothing) when the file is missing, not a
    // regular file, or a font TrueTypeCheck refuses: no damaged font reaches stb_truetype.
    bool Load(const std::filesystem::path& file, std::string& why);
    bool Loaded() const { return font != nullptr; }
    // True when the font maps `codepoint` to a glyph of its own (not the missing-glyph box).
    bool HasGlyph(uint32_t codepoint) const;
    void InitTexture();

    // FontMetrics, per em.
    float Advance(uint32_t codepoint) const override;
    float Ascent() const override { return ascent; }
    float Descent() const override { return descent; }
    float LineGap() const override { return lineGap; }

    // The raster size used for text drawn at `px` pixels: exact up to 48 px, then in
    // steps of 5 % (so a scale animation touches few sizes), at most 200 px.
    static float LadderSize(float px);
    // The glyph at a ladder size, rasterised if need be; nullptr when it has no ink or
    // cannot be placed this frame.
    const AtlasGlyph* Glyph(uint32_t codepoint, float ladderPx);

    void BeginFrame() { ++frame; }
    GLuint Texture() const { return texture; }
    int TextureSize() const { return packer.Size(); }
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }
    // Called before the atlas texture is replaced (it grew), so batched quads that
    // refer to the old one can be drawn first.
    std::function<void()> beforeReshape;

  private:
    struct Entry {
        AtlasGlyph g;
        int shelf;  // -1: no ink (blank), nothing in the atlas
    };
    static uint64_t key(uint32_t cp, float px) {
        return (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px * 4.0f);
    }
    bool grow();

    std::vector<unsigned char> fileBytes;
    std::unique_ptr<stbtt_fontinfo> font;
    float emScale = 0, ascent = 0.8f, descent = 0.2f, lineGap = 0;
    mutable std::unordered_map<uint32_t, float> advances;
    std::unordered_map<uint64_t, Entry> glyphs;
    std::vector<std::vector<uint64_t>> shelfKeys;
    std::vector<unsigned char> pixels;  // CPU copy of the atlas
    ShelfPacker packer{START_SIZE};
    GLuint texture = 0;
    int64_t frame = 1;
};

}  // namespace Engine
