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

void FrameDamage::End() {
    regions.clear();
    if (!valid || width != lastWidth || height != lastHeight || nowWhole != lastWhole ||
        now.size() != last.size()) {
        regions.push_back(Whole());
    } else {
        for (size_t i = 0; i < now.size(); ++i) {
            const Record &a = now[i], &b = last[i];
            if (a.key == b.key && a.where == b.where) continue;
            damage(a, nowPieces);
            damage(b, lastPieces);
        }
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
