#include "engine/platform/windowed/FrameDamage.h"

#include <algorithm>

namespace Engine {

void PixelRect::Include(const PixelRect& o) {
    if (o.Empty()) return;
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.Empty() ? PixelRect{} : r;
}

DrawKey& DrawKey::Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return *this;
}

FrameDamage::FrameDamage() {
    last.reserve(4096);
    now.reserve(4096);
    lastPieces.reserve(4096);
    nowPieces.reserve(4096);
    regions.reserve(MAX_REGIONS + 1);
    matches.reserve(MAX_CELLS);  // pages are touched only as far as a frame's table reaches
    lastMatched.reserve(4096);
    nowMatched.reserve(4096);
}

void FrameDamage::Begin(int w, int h, uint64_t whole) {
    width = w;
    height = h;
    nowWhole = whole;
    now.clear();
    nowPieces.clear();
}

void FrameDamage::Add(uint64_t key, PixelRect where) {
    now.push_back({key, where.Intersect(Whole())});
}

void FrameDamage::AddPieces(uint64_t key, PixelRect where, const PixelRect* pieces, size_t n) {
    Record r{key, where.Intersect(Whole()), static_cast<uint32_t>(nowPieces.size()), 0, true};
    for (size_t i = 0; i < n; ++i)
        if (const PixelRect p = pieces[i].Intersect(r.where); !p.Empty()) nowPieces.push_back(p);
    r.pieces = static_cast<uint32_t>(nowPieces.size()) - r.firstPiece;
    now.push_back(r);
}

void FrameDamage::damage(const Record& r, const std::vector<PixelRect>& pieces) {
    if (!r.inPieces) {
        damage(r.where);
        return;
    }
    for (uint32_t i = 0; i < r.pieces; ++i) damage(pieces[r.firstPiece + i]);
}

long FrameDamage::Area() const {
    long a = 0;
    for (const PixelRect& r : regions) a += r.Area();
    return a;
}

void FrameDamage::damage(PixelRect r) {
    if (r.Empty()) return;
    r = PixelRect{r.x0 - MARGIN, r.y0 - MARGIN, r.x1 + MARGIN, r.y1 + MARGIN}.Intersect(Whole());
    if (r.Empty()) return;
    // Grow a rectangle it overlaps or nearly touches; merging may chain on.
    for (;;) {
        bool merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            PixelRect u = regions[i];
            u.Include(r);
            if (u.Area() <= regions[i].Area() + r.Area() + NEAR_PIXELS) {
                r = u;
                regions.erase(regions.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
        if (!merged) break;
    }
    regions.push_back(r);
    while (regions.size() > MAX_REGIONS) {
        // Too many passes: join the two whose union wastes the fewest pixels.
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < regions.size(); ++i)
            for (size_t j = i + 1; j < regions.size(); ++j) {
                PixelRect u = regions[i];
                u.Include(regions[j]);
                const long waste = u.Area() - regions[i].Area() - regions[j].Area();
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        regions[bi].Include(regions[bj]);
        regions.erase(regions.begin() + static_cast<long>(bj));
    }
}

void FrameDamage::damageByIndex() {
    for (size_t i = 0; i < now.size(); ++i) {
        const Record &a = now[i], &b = last[i];
        if (a.key == b.key && a.where == b.where) continue;
        damage(a, nowPieces);
        damage(b, lastPieces);
    }
}

bool FrameDamage::same(const Record& old, const Record& cur) const {
    if (old.key != cur.key || !(old.where == cur.where) || old.inPieces != cur.inPieces ||
        old.pieces != cur.pieces)
        return false;
    for (uint32_t i = 0; i < old.pieces; ++i)
        if (!(lastPieces[old.firstPiece + i] == nowPieces[cur.firstPiece + i])) return false;
    return true;
}

// Matches last frame's records to this frame's, the most of them in order (a longest
// common subsequence; partners at most MAX_SHIFT places further apart than the count
// changed by), and damages the ones left over. Exact: a pixel outside every damaged rectangle lies
// under no leftover, so the records over it now are matched ones, each equal in key and place to
// its partner of last frame, in the same order; they are the records that were over it then. The
// same draws in the same order give it the same colour. Order matters for translucent things,
// which is why two records that swap places are not both matched. False: too big to search.
bool FrameDamage::damageByMatching() {
    const int n = static_cast<int>(last.size()), m = static_cast<int>(now.size());
    // Cell (i, j): the first i old and the first j new records. Only the diagonals k = i - j
    // from lo to hi are searched; they hold both (0, 0) and (n, m).
    const int lo = std::min(0, n - m) - MAX_SHIFT, hi = std::max(0, n - m) + MAX_SHIFT;
    const int width = hi - lo + 1;
    const size_t cells = static_cast<size_t>(n + 1) * static_cast<size_t>(width);
    if (cells > MAX_CELLS) return false;
    if (matches.size() < cells) matches.resize(cells);
    // -1: outside the searched band or the lists.
    auto at = [&](int i, int j) {
        const int k = i - j;
        if (i < 0 || j < 0 || j > m || k < lo || k > hi) return -1;
        return matches[static_cast<size_t>(i) * static_cast<size_t>(width) +
                       static_cast<size_t>(k - lo)];
    };
    auto pair = [&](int i, int j) { return i > 0 && j > 0 && same(last[i - 1], now[j - 1]); };
    for (int i = 0; i <= n; ++i)
        for (int k = hi; k >= lo; --k) {  // j rising, so that (i, j - 1) is known
            const int j = i - k;
            int best = -1;
            if (j >= 0 && j <= m) {
                if (i == 0 || j == 0) best = 0;
                if (pair(i, j) && at(i - 1, j - 1) >= 0) best = at(i - 1, j - 1) + 1;
                best = std::max({best, at(i - 1, j), at(i, j - 1)});
            }
            matches[static_cast<size_t>(i) * static_cast<size_t>(width) +
                    static_cast<size_t>(k - lo)] = best;
        }

    lastMatched.assign(last.size(), 0);
    nowMatched.assign(now.size(), 0);
    for (int i = n, j = m; i > 0 || j > 0;) {
        const int here = at(i, j);
        if (pair(i, j) && at(i - 1, j - 1) == here - 1) {
            lastMatched[static_cast<size_t>(--i)] = nowMatched[static_cast<size_t>(--j)] = 1;
        } else if (i > 0 && at(i - 1, j) == here) {
            --i;
        } else {
            --j;
        }
    }
    for (size_t i = 0; i < now.size(); ++i)
        if (!nowMatched[i]) damage(now[i], nowPieces);
    for (size_t i = 0; i < last.size(); ++i)
        if (!lastMatched[i]) damage(last[i], lastPieces);
    return true;
}

void FrameDamage::End() {
    regions.clear();
    const bool wholeChanged =
        !valid || width != lastWidth || height != lastHeight || nowWhole != lastWhole;
    if (wholeChanged || (now.size() != last.size() && !damageByMatching())) {
        regions.push_back(Whole());
    } else {
        if (now.size() == last.size()) damageByIndex();
        // Nearly all of the picture: one whole pass is cheaper than several. Below that a
        // pass over part of it costs its share (the bonus streak alone damages over half).
        if (Area() * 5 > Whole().Area() * 4) {
            regions.clear();
            regions.push_back(Whole());
        }
    }
    std::swap(last, now);
    std::swap(lastPieces, nowPieces);
    lastWhole = nowWhole;
    lastWidth = width;
    lastHeight = height;
    valid = true;
}

}  // namespace Engine
