#pragma once
// Which part of the game area a frame must redraw. Before drawing, the renderer describes
// the frame as records in drawing order: what is drawn (a key over everything that decides
// its pixels) and where (a conservative pixel rectangle). Against the last frame's records,
// every record whose key or place changed damages its old and its new rectangle; anything
// that changes the whole picture (cameras, light, the area) damages all of it. When records
// came or went, the two lists are matched, most records in order, and what is left over on
// either side damages its rectangle: a flag falling away redraws only where it was.
// Redrawing the damaged rectangle in full, with everything else kept, gives the same pixels
// as drawing the whole frame. Far-apart changes (the cat and a dragonfly) make separate
// rectangles, so the picture between them is not redrawn. A record drawn as many small
// pieces (a particle system's sprites) damages its pieces, not the box around them: the
// bonus streak's box is most of the sky, its sprites a few thin lines.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Pixels [x0, x1) x [y0, y1) of the game area, origin lower-left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    void Include(const PixelRect& o);
    PixelRect Intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// FNV-1a over the bytes of what decides a record's pixels.
class DrawKey {
  public:
    DrawKey& Bytes(const void* data, size_t n);
    template <typename T>
    DrawKey& Add(const T& v) {
        return Bytes(&v, sizeof v);
    }
    uint64_t Value() const { return h; }

  private:
    uint64_t h = 1469598103934665603ull;
};

class FrameDamage {
  public:
    FrameDamage();
    // Starts describing a frame of `w` x `h` pixels; `whole` keys the state every pixel
    // depends on.
    void Begin(int w, int h, uint64_t whole);
    void Add(uint64_t key, PixelRect where);
    void AddEverywhere(uint64_t key) { Add(key, Whole()); }
    // A record drawn as `n` pieces, all inside `where`.
    void AddPieces(uint64_t key, PixelRect where, const PixelRect* pieces, size_t n);
    // Works out what to redraw: a few rectangles apart from each other, or the whole area
    // (none: the frame is the last one again).
    void End();
    const std::vector<PixelRect>& Regions() const { return regions; }
    bool WholeFrame() const { return regions.size() == 1 && regions[0] == Whole(); }
    long Area() const;
    // The next frame is redrawn whole (the picture was lost or is unknown).
    void Invalidate() { valid = false; }

    PixelRect Whole() const { return {0, 0, width, height}; }
    // Slack around every damaged rectangle, in pixels, for edges that are smoothed.
    static constexpr int MARGIN = 2;
    // Each rectangle is a pass over the draws that touch it, and the software rasteriser
    // keeps every pass's triangles until the frame is shown: 16 passes saved no CPU over 5
    // while the bot plays and held about 2 MB more at the peak.
    static constexpr size_t MAX_REGIONS = 5;
    // Rectangles this close (in wasted pixels) are redrawn as one.
    static constexpr long NEAR_PIXELS = 4096;
    // When records come or go, the rest may have moved this many places further in the
    // list than the count changed by and still be matched.
    static constexpr int MAX_SHIFT = 16;
    // Cells of the matching table, records of last frame times the shifts tried; beyond it
    // the whole frame is redrawn.
    static constexpr size_t MAX_CELLS = size_t{1} << 17;

  private:
    struct Record {
        uint64_t key;
        PixelRect where;
        uint32_t firstPiece = 0, pieces = 0;
        bool inPieces = false;
    };
    void damage(PixelRect r);
    void damage(const Record& r, const std::vector<PixelRect>& pieces);
    void damageByIndex();
    bool damageByMatching();
    bool same(const Record& old, const Record& cur) const;

    std::vector<Record> last, now;
    std::vector<PixelRect> lastPieces, nowPieces;
    std::vector<PixelRect> regions;
    // The most records of the two frames matched in order up to each pair of places, and
    // which records were matched.
    std::vector<int> matches;
    std::vector<uint8_t> lastMatched, nowMatched;
    uint64_t lastWhole = 0, nowWhole = 0;
    int width = 0, height = 0, lastWidth = -1, lastHeight = -1;
    bool valid = false;
};

}  // namespace Engine
