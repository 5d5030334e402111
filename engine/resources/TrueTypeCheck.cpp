/*
 * Walks a TrueType file the way stb_truetype would and refuses it, with the reason in `why`, when
 * a table, character map or outline breaks a rule checked here. Check works from the outside in:
 * signature, table directory, header fields, table sizes, the picked character map, then each
 * glyph. Font carries the table offsets from step to step. Reader gives 0 for a read past the end
 * and keeps `ok` false from then on, so a step may make several reads before testing it.
 */
#include "engine/resources/TrueTypeCheck.h"

#include <cstring>
#include <vector>

namespace Engine {
namespace {

// Reads that fail (and stay failed) instead of leaving the file.
class Reader {
  public:
    // Keeps the pointer without copying, so the bytes must outlive the Reader.
    Reader(const uint8_t* d, size_t n) : data(d), size(n) {}
    // Subtracting only after `at <= size` keeps the test from overflowing, where `at + len` could
    // wrap. Zero bytes at the very end still fit.
    bool Fits(uint64_t at, uint64_t len) const { return at <= size && len <= size - at; }
    // Big-endian: the bytes 01 02 give 258.
    uint16_t U16(uint64_t at) {
        if (!Fits(at, 2)) return fail();
        return static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
    }
    // The same bits read as signed: 0xFFFF gives -1.
    int16_t S16(uint64_t at) { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) {
        if (!Fits(at, 4)) return fail();
        return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
               static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
    }
    uint8_t U8(uint64_t at) {
        if (!Fits(at, 1)) return static_cast<uint8_t>(fail());
        return data[at];
    }
    bool Tag(uint64_t at, const char* tag) const {
        return Fits(at, 4) && std::memcmp(data + at, tag, 4) == 0;
    }
    // Nothing sets this back to true, so a zero from a failed read can pass through a calculation
    // and still be caught later.
    bool ok = true;

  private:
    uint16_t fail() {
        ok = false;
        return 0;
    }
    const uint8_t* data;
    size_t size;
};

struct Font {
    // Offsets from the start of the file; 0 means the table was not found.
    uint32_t cmap = 0, loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0, maxp = 0;
    uint32_t indexMap = 0;
    int numGlyphs = 0;
    int locFormat = 0;
};

// As stb_truetype finds a table: the first directory entry with the tag.
uint32_t findTable(Reader& r, const char* tag) {
    // Directory records are 16 bytes each from byte 12, with the offset 8 bytes in: record 2
    // starts at 44 and its offset at 52.
    const uint16_t n = r.U16(4);
    for (uint32_t i = 0; i < n; ++i)
        if (r.Tag(12 + 16 * i, tag)) return r.U32(12 + 16 * i + 8);
    return 0;
}

// The character map stb_truetype picks: the last Unicode one.
bool pickIndexMap(Reader& r, Font& f, std::string& why) {
    const uint16_t n = r.U16(f.cmap + 2);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t rec = uint64_t{f.cmap} + 4 + 8 * i;
        const uint16_t platform = r.U16(rec), encoding = r.U16(rec + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            const uint64_t at = uint64_t{f.cmap} + r.U32(rec + 4);
            // Added in 64 bits, so a sum too big for `indexMap` is refused here instead of being
            // cut down by the cast.
            if (at > UINT32_MAX) {
                why = "character map outside the file";
                return false;
            }
            f.indexMap = static_cast<uint32_t>(at);
        }
    }
    if (!r.ok || f.indexMap == 0) {
        why = "no Unicode character map";
        return false;
    }
    return true;
}

bool glyphOk(int glyph, const Font& f) {
    return glyph >= 0 && glyph < f.numGlyphs;
}

// Every code point through the picked map, as stbtt_FindGlyphIndex reads it.
bool checkIndexMap(Reader& r, const Font& f, std::string& why) {
    const uint64_t m = f.indexMap;
    const uint16_t format = r.U16(m);
    // Set ahead as the reason for the plain `return false` and the final `return r.ok`; more exact
    // failures overwrite it.
    why = "character map (format " + std::to_string(format) + ") reads outside the file";
    if (format == 0) {
        // The length counts the 6 header bytes, so 262 means 256 one-byte glyph ids.
        const int bytes = r.U16(m + 2);
        for (int c = 0; c < bytes - 6; ++c)
            if (!glyphOk(r.U8(m + 6 + c), f) && r.ok)
                return why = "glyph id past the glyphs", false;
    } else if (format == 6) {
        const uint32_t count = r.U16(m + 8);
        for (uint32_t i = 0; i < count; ++i)
            if (!glyphOk(r.U16(m + 10 + 2 * i), f) && r.ok)
                return why = "glyph id past the glyphs", false;
    } else if (format == 4) {
        // stb_truetype's binary search trusts the search fields: they must be the ones the
        // segment count implies, and the segments in order, for its reads to stay inside.
        const uint32_t segX2 = r.U16(m + 6);
        const uint32_t segcount = segX2 >> 1;
        if (segcount == 0 || (segX2 & 1)) return why = "bad segment count", false;
        // Finds the largest power of two not above `segX2`. Three segments make `segX2` 6, which
        // gives a `searchRange` of 4, an `entrySelector` of 1 and a remainder of 2.
        uint32_t searchRange = 2, entrySelector = 0;
        while (searchRange * 2 <= segX2) {
            searchRange *= 2;
            ++entrySelector;
        }
        if (r.U16(m + 8) != searchRange || r.U16(m + 10) != entrySelector ||
            r.U16(m + 12) != segX2 - searchRange)
            return why = "character map search fields do not match its segments", false;
        const uint64_t ends = m + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
                       rangeOffsets = deltas + segX2;
        // Four arrays of `segX2` bytes plus the 2-byte gap after the first. Glyph ids stored
        // behind them are covered by U16's own test.
        if (!r.Fits(ends, uint64_t{segX2} * 4 + 2)) return false;
        // Below zero, so that the first segment may start at code 0.
        int64_t previousEnd = -1;
        for (uint32_t i = 0; i < segcount && r.ok; ++i) {
            const uint16_t start = r.U16(starts + 2 * i), last = r.U16(ends + 2 * i);
            if (start > last || start <= previousEnd)
                return why = "character map segments out of order", false;
            previousEnd = last;
            const uint16_t offset = r.U16(rangeOffsets + 2 * i);
            const int16_t delta = r.S16(deltas + 2 * i);
            // A 32-bit counter, because a 16-bit one would wrap after 65535 and never pass `last`.
            for (uint32_t c = start; c <= last && r.ok; ++c) {
                // Without an offset the glyph is code plus delta modulo 65536, so 65535 + 1 gives
                // 0. Otherwise the offset counts from its own entry: offset 4 in segment 0 puts
                // the second code's id 6 bytes past `rangeOffsets`.
                const int glyph =
                    offset == 0 ? static_cast<uint16_t>(c + delta)
                                : r.U16(offset + (c - start) * 2 + rangeOffsets + 2 * uint64_t{i});
                if (r.ok && !glyphOk(glyph, f)) return why = "glyph id past the glyphs", false;
            }
        }
    } else if (format == 12 || format == 13) {
        const uint32_t groups = r.U32(m + 12);
        if (!r.Fits(m + 16, uint64_t{groups} * 12)) return false;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint64_t at = m + 16 + uint64_t{g} * 12;
            const uint32_t first = r.U32(at), last = r.U32(at + 4), glyph = r.U32(at + 8);
            if (last < first) continue;  // never matched
            // Ids rise with the code in format 12 and stay the same in format 13, so testing the
            // highest is enough: codes 32 to 126 from glyph 3 reach 97.
            const uint64_t top = format == 12 ? uint64_t{glyph} + (last - first) : glyph;
            if (top >= static_cast<uint64_t>(f.numGlyphs))
                return why = "glyph id past the glyphs", false;
        }
    } else {
        why = "character map format " + std::to_string(format) + " is not supported";
        return false;
    }
    return r.ok;
}

// Where glyph `g`'s outline starts, 0 when it has none; stbtt__GetGlyfOffset.
bool glyphOffset(Reader& r, const Font& f, int g, uint64_t& at) {
    uint64_t g1, g2;
    // The short format stores half the offset: an entry of 50 means byte 100 of the table. Entry g
    // + 1 exists even for the last glyph, as Check asks for one more than there are glyphs.
    if (f.locFormat == 0) {
        g1 = uint64_t{f.glyf} + r.U16(f.loca + uint64_t(g) * 2) * 2u;
        g2 = uint64_t{f.glyf} + r.U16(f.loca + uint64_t(g) * 2 + 2) * 2u;
    } else {
        g1 = uint64_t{f.glyf} + r.U32(f.loca + uint64_t(g) * 4);
        g2 = uint64_t{f.glyf} + r.U32(f.loca + uint64_t(g) * 4 + 4);
    }
    // Equal neighbours mean an outline of no length.
    at = g1 == g2 ? 0 : g1;
    return r.ok && g1 <= UINT32_MAX && g2 <= UINT32_MAX;
}

// A simple outline read as stbtt__GetGlyphShapeTT reads it.
bool checkSimple(Reader& r, uint64_t g, int contours, std::string& why) {
    // After the 10-byte header come a 2-byte end point per contour, the instruction length, the
    // instructions, the flags, then the x and y coordinates.
    const uint64_t endPts = g + 10;
    const uint32_t ins = r.U16(endPts + uint64_t(contours) * 2);
    uint64_t p = endPts + uint64_t(contours) * 2 + 2 + ins;
    // End points are indices, so a last one of 7 means 8 points.
    const int n = 1 + r.U16(endPts + uint64_t(contours) * 2 - 2);
    // Contours end in order, each on a later point, the last on the last point; else the
    // shape's vertices outgrow what stb_truetype allocates for them.
    int prev = -1;
    // First point of each contour: end points 3 and 7 give 0 and 4.
    std::vector<int> firstOf;
    for (int k = 0; k < contours && r.ok; ++k) {
        const int end = r.U16(endPts + uint64_t(k) * 2);
        if (end <= prev) return why = "contours out of order", false;
        firstOf.push_back(prev + 1);
        prev = end;
    }
    if (!r.ok) return false;
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    uint8_t flag = 0, repeat = 0;
    for (int i = 0; i < n && r.ok; ++i) {
        if (repeat == 0) {
            flag = r.U8(p++);
            // The next byte says how many further points share this flag: a 3 makes it cover four
            // points.
            if (flag & 8) repeat = r.U8(p++);
        } else {
            --repeat;
        }
        flags[static_cast<size_t>(i)] = flag;
    }
    // Only the sizes of the coordinates matter here, x before y: one byte if short, none if the
    // same as the point before, else two.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        for (int i = 0; i < n; ++i) {
            const uint8_t fl = flags[static_cast<size_t>(i)];
            if (fl & shortBit)
                p += 1;
            else if (!(fl & sameBit))
                p += 2;
        }
    }
    // `p` now stands just past the last coordinate, so one test covers all the bytes skipped
    // above.
    if (!r.ok || !r.Fits(p, 0)) return why = "outline reads outside the file", false;
    // A contour of one point off the curve makes stb_truetype read one vertex too far.
    for (size_t k = 0; k < firstOf.size(); ++k) {
        const int first = firstOf[k];
        const int last = k + 1 < firstOf.size() ? firstOf[k + 1] - 1 : n - 1;
        if (first == last && !(flags[static_cast<size_t>(first)] & 1))
            return why = "a contour of one off-curve point", false;
    }
    return true;
}

constexpr int MAX_COMPOSITE_DEPTH = 8;

// Composite glyphs are checked by recursion into their parts. `state` is shared over the whole
// font, so a part used by many glyphs is walked once.
bool checkGlyph(Reader& r, const Font& f, int g, int depth, std::vector<uint8_t>& state,
                std::string& why) {
    // 0 unchecked, 1 being checked (a cycle if met again), 2 fine.
    uint8_t& s = state[static_cast<size_t>(g)];
    if (s == 2) return true;
    if (s == 1 || depth > MAX_COMPOSITE_DEPTH)
        return why = "composite glyphs nest in a loop or too deep", false;
    // Set before going into the parts: if glyph 5 uses 7 and 7 uses 5, the second visit to 5 finds
    // the 1. A failure leaves it set, which is harmless as Check then stops.
    s = 1;
    uint64_t at = 0;
    if (!glyphOffset(r, f, g, at)) return why = "glyph locations outside the file", false;
    if (at != 0) {
        if (!r.Fits(at, 10)) return why = "glyph header outside the file", false;
        // Positive means a simple outline and negative a composite; zero leaves nothing more to
        // read.
        const int contours = r.S16(at);
        if (contours > 0) {
            if (!checkSimple(r, at, contours, why)) return false;
        } else if (contours < 0) {
            uint64_t comp = at + 10;
            // Each record takes at least 6 bytes, so a list without an end runs off the file and
            // is refused. Flags of 11 make a record of 4 + 4 + 2 = 10 bytes: flags and glyph id,
            // wide arguments, one scale.
            for (bool more = true; more;) {
                const uint16_t flags = r.U16(comp);
                // Read as signed, so ids from 32768 up turn negative and fail glyphOk.
                const int part = r.S16(comp + 2);
                comp += 4;
                // Without x/y arguments stb_truetype asserts.
                if (!(flags & 2)) return why = "composite glyph anchored by points", false;
                comp += (flags & 1) ? 4 : 2;
                if (flags & (1 << 3))
                    comp += 2;
                else if (flags & (1 << 6))
                    comp += 4;
                else if (flags & (1 << 7))
                    comp += 8;
                if (!r.ok || !r.Fits(comp, 0))
                    return why = "composite glyph outside the file", false;
                if (!glyphOk(part, f)) return why = "composite glyph of a missing glyph", false;
                if (!checkGlyph(r, f, part, depth + 1, state, why)) return false;
                more = (flags & (1 << 5)) != 0;
            }
        }
    }
    s = 2;
    return r.ok;
}

}  // namespace

bool TrueTypeCheck::Check(const uint8_t* data, size_t size, std::string& why) {
    if (size < 12) return why = "too short for a font", false;
    if (size > MAX_FONT_BYTES) return why = "larger than a font the game uses", false;
    Reader r(data, size);
    // Plain TrueType outlines only: no collections, no CFF.
    if (!(r.Tag(0, "\x00\x01\x00\x00") || r.Tag(0, "true")))
        return why = "not a TrueType font", false;
    const uint16_t tables = r.U16(4);
    if (!r.Fits(12, uint64_t{tables} * 16)) return why = "table directory outside the file", false;
    // Every record is tested, even for tables that are not used below.
    for (uint32_t i = 0; i < tables; ++i) {
        const uint64_t at = r.U32(12 + 16 * i + 8), len = r.U32(12 + 16 * i + 12);
        if (!r.Fits(at, len)) return why = "a table lies outside the file", false;
    }
    Font f;
    f.cmap = findTable(r, "cmap");
    f.loca = findTable(r, "loca");
    f.head = findTable(r, "head");
    f.glyf = findTable(r, "glyf");
    f.hhea = findTable(r, "hhea");
    f.hmtx = findTable(r, "hmtx");
    f.maxp = findTable(r, "maxp");
    if (!f.cmap || !f.loca || !f.head || !f.glyf || !f.hhea || !f.hmtx || !f.maxp)
        return why = "a table the text path needs is missing", false;
    // These sizes cover the fixed fields read below, the furthest being head + 50, hhea + 34 and
    // maxp + 4.
    if (!r.Fits(f.head, 54) || !r.Fits(f.hhea, 36) || !r.Fits(f.maxp, 6))
        return why = "a header table is cut short", false;
    const uint16_t unitsPerEm = r.U16(f.head + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return why = "units per em out of range", false;
    f.locFormat = r.U16(f.head + 50);
    if (f.locFormat > 1) return why = "unknown glyph location format", false;
    f.numGlyphs = r.U16(f.maxp + 4);
    if (f.numGlyphs == 0) return why = "no glyphs", false;
    const uint32_t longMetrics = r.U16(f.hhea + 34);
    if (longMetrics == 0) return why = "no horizontal metrics", false;
    // The first `longMetrics` glyphs take 4 bytes each and the rest 2: 100 glyphs with 60 long
    // ones need 240 + 80 = 320.
    const uint64_t glyphs = static_cast<uint64_t>(f.numGlyphs);
    const uint64_t metricsBytes =
        longMetrics >= glyphs ? glyphs * 4 : uint64_t{longMetrics} * 4 + (glyphs - longMetrics) * 2;
    if (!r.Fits(f.hmtx, metricsBytes)) return why = "horizontal metrics cut short", false;
    if (!r.Fits(f.loca, (glyphs + 1) * (f.locFormat == 0 ? 2 : 4)))
        return why = "glyph locations cut short", false;
    // Comes after `numGlyphs` is known, since mapped ids are compared with it; picking goes first
    // because it sets `indexMap`.
    if (!pickIndexMap(r, f, why) || !checkIndexMap(r, f, why)) return false;
    std::vector<uint8_t> state(static_cast<size_t>(f.numGlyphs), 0);
    for (int g = 0; g < f.numGlyphs; ++g)
        if (!checkGlyph(r, f, g, 0, state, why)) return false;
    if (!r.ok) return why = "reads outside the file", false;
    // checkIndexMap leaves its prepared reason behind even on success.
    why.clear();
    return true;
}

}  // namespace Engine
