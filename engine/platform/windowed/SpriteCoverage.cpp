/*
 * Works out which parts of a sprite's quad need drawing. Of walks down the mip levels, marks grid
 * cells that a sample could read alpha from, and turns the marks into rectangles; since marks are
 * never cleared between levels, the list for a level also covers the finer ones. All lists sit in
 * one vector, cut up by an array of start offsets. At draw time SpriteMaxLevel estimates the
 * coarsest level in use, and CheapestCover takes that level and chooses between the whole quad,
 * one bounding box and the detailed crop.
 */
#include "engine/platform/windowed/SpriteCoverage.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/windowed/MipChain.h"

namespace Engine {
namespace {

constexpr UvRect WHOLE{0, 0, 1, 1};
// A sample's coordinates are rounded by the rasteriser: a texel reaches this much further.
constexpr float SLACK = 1.0f / 16.0f;

// Cells are stored row by row, one byte each, nonzero once some level has marked them.
struct Grid {
    int cols, rows;
    std::vector<uint8_t> used;
    bool at(int x, int y) const { return used[static_cast<size_t>(y * cols + x)] != 0; }
};

// Marks the cells a linear sample of level `alpha` (w x h) reads a non-zero texel from:
// texel x weighs in on samples at u in ((x - 0.5) / w, (x + 1.5) / w).
void markLevel(const std::vector<uint8_t>& rgba, int w, int h, Grid& g) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
            // Gives the cells lo to hi, both included, that texel t touches along one axis. For
            // texel 8 of 64 on 16 cells, the edges are 7.4375 / 64 * 16 = 1.86 and 9.5625 / 64 *
            // 16 = 2.39, so cells 1 and 2. The ceil minus one leaves out a cell that is only met
            // at its border, and the clamp holds edge texels inside the grid.
            auto span = [&](int t, int side, int cells, int& lo, int& hi) {
                const float a = (static_cast<float>(t) - 0.5f - SLACK) / static_cast<float>(side);
                const float b = (static_cast<float>(t) + 1.5f + SLACK) / static_cast<float>(side);
                lo = std::clamp(static_cast<int>(std::floor(a * static_cast<float>(cells))), 0,
                                cells - 1);
                hi = std::clamp(static_cast<int>(std::ceil(b * static_cast<float>(cells))) - 1, 0,
                                cells - 1);
            };
            int x0, x1, y0, y1;
            span(x, w, g.cols, x0, x1);
            span(y, h, g.rows, y0, y1);
            for (int cy = y0; cy <= y1; ++cy)
                for (int cx = x0; cx <= x1; ++cx) g.used[static_cast<size_t>(cy * g.cols + cx)] = 1;
        }
}

// Spans of used cells per row; rows with the same spans as the row below join it.
void rowSpans(const Grid& g, bool hullOnly, std::vector<UvRect>& out) {
    // Cells from a up to but not including b.
    struct Span {
        int a, b;
    };
    std::vector<Span> below, here;
    std::vector<size_t> open;  // rects of `below`, by span
    const float cw = 1.0f / static_cast<float>(g.cols), ch = 1.0f / static_cast<float>(g.rows);
    for (int y = 0; y < g.rows; ++y) {
        here.clear();
        for (int x = 0; x < g.cols; ++x) {
            if (!g.at(x, y)) continue;
            // With cells 1, 2 and 5 used, the spans are 1-3 and 5-6; with hullOnly they fuse into
            // 1-6, gaps included.
            if (!here.empty() && (here.back().b == x || hullOnly))
                here.back().b = x + 1;
            else
                here.push_back({x, x + 1});
        }
        // An empty row matches only another empty row, so a gap between two equal rows ends the
        // rectangles below it and new ones start above.
        const bool same = here.size() == below.size() &&
                          std::equal(here.begin(), here.end(), below.begin(),
                                     [](Span p, Span q) { return p.a == q.a && p.b == q.b; });
        if (same) {
            for (size_t r : open) out[r].v1 = static_cast<float>(y + 1) * ch;
            continue;
        }
        open.clear();
        for (Span s : here) {
            open.push_back(out.size());
            out.push_back({static_cast<float>(s.a) * cw, static_cast<float>(y) * ch,
                           static_cast<float>(s.b) * cw, static_cast<float>(y + 1) * ch});
        }
        below = here;
    }
    // Exact ends: the image's own edges are 0 and 1, as the uncropped quad has them.
    for (UvRect& r : out) {
        // Multiples of a rounded cell size can miss 1 slightly. Half a cell of tolerance catches
        // the last edge but not the one before it, which is a full cell away.
        if (r.u1 > 1 - cw * 0.5f) r.u1 = 1;
        if (r.v1 > 1 - ch * 0.5f) r.v1 = 1;
    }
}

}  // namespace

SpriteCoverage::SpriteCoverage() {
    rects.assign(LEVELS, WHOLE);
    // Each level owns exactly one rectangle: level k runs from offset k to k + 1.
    for (int k = 0; k <= LEVELS; ++k) first[k] = static_cast<uint32_t>(k);
    for (UvRect& b : bounds) b = WHOLE;
}

SpriteCoverage SpriteCoverage::Of(int w, int h, const uint8_t* rgba) {
    SpriteCoverage c;
    // Without pixels to judge by, the result stays the whole quad.
    if (w < 1 || h < 1) return c;
    c.width = w;
    c.height = h;
    c.rects.clear();
    Grid g{std::min(w, GRID), std::min(h, GRID), {}};
    g.used.assign(static_cast<size_t>(g.cols * g.rows), 0);
    std::vector<uint8_t> level(rgba, rgba + static_cast<size_t>(w) * h * 4), next;
    int lw = w, lh = h;
    for (int k = 0; k < LEVELS; ++k) {
        markLevel(level, lw, lh, g);
        c.first[k] = static_cast<uint32_t>(c.rects.size());
        std::vector<UvRect> crop;
        rowSpans(g, false, crop);
        // The hull form has at most one span per grid row, so no more than 16 rectangles, which is
        // below the limit.
        if (crop.size() > MAX_RECTS) {
            crop.clear();
            rowSpans(g, true, crop);
        }
        c.rects.insert(c.rects.end(), crop.begin(), crop.end());
        // Starts inside out so that the first rectangle replaces it entirely. For an empty crop it
        // stays that way, and Bounds checks the offsets before handing it out.
        UvRect box{1, 1, 0, 0};
        for (const UvRect& r : crop)
            box = {std::min(box.u0, r.u0), std::min(box.v0, r.v0), std::max(box.u1, r.u1),
                   std::max(box.v1, r.v1)};
        c.bounds[k] = box;
        const int nw = NextMipSide(lw), nh = NextMipSide(lh);
        next.resize(static_cast<size_t>(nw) * nh * 4);
        ShrinkRgba(level.data(), lw, lh, next.data(), nw, nh);
        level.swap(next);
        lw = nw;
        lh = nh;
    }
    // The closing offset lets the last level compute its count like the others.
    c.first[LEVELS] = static_cast<uint32_t>(c.rects.size());
    return c;
}

// The span points into this object's vector, so it must not outlive or be kept across a change to
// the object.
std::span<const UvRect> SpriteCoverage::Rects(int maxLevel) const {
    if (maxLevel < 0) maxLevel = 0;
    if (maxLevel >= LEVELS) return Whole();
    return {rects.data() + first[maxLevel], first[maxLevel + 1] - first[maxLevel]};
}

std::span<const UvRect> SpriteCoverage::Bounds(int maxLevel) const {
    if (maxLevel < 0) maxLevel = 0;
    if (maxLevel >= LEVELS) return Whole();
    if (first[maxLevel] == first[maxLevel + 1]) return {};
    return {&bounds[maxLevel], 1};
}

std::span<const UvRect> CheapestCover(const SpriteCoverage& cover, int maxLevel, float pixels) {
    const std::span<const UvRect> crop = cover.Rects(maxLevel);
    if (crop.empty()) return crop;
    // Covered area plus edge work, where the edges are the outline and the diagonal shared by the
    // two triangles. At 100 pixels the whole quad costs 10000 + 400 * 5.41, about 12166; a
    // half-by-half box costs 2500 + 400 * 2.71, about 3583.
    auto cost = [pixels](std::span<const UvRect> parts) {
        float c = 0;
        for (const UvRect& r : parts) {
            const float w = r.u1 - r.u0, h = r.v1 - r.v0;
            c += w * h * pixels * pixels +
                 EDGE_PIXELS * pixels * (2 * w + 2 * h + std::sqrt(w * w + h * h));
        }
        return c;
    };
    std::span<const UvRect> best = SpriteCoverage::Whole();
    float least = cost(best);
    // The strict comparison lets the simpler cover win a tie.
    for (std::span<const UvRect> option : {cover.Bounds(maxLevel), crop})
        if (const float c = cost(option); c < least) {
            least = c;
            best = option;
        }
    return best;
}

std::span<const UvRect> SpriteCoverage::Whole() {
    return {&WHOLE, 1};
}

int SpriteMaxLevel(int texels, float pixels) {
    // Written as a negation so that NaN also ends up with the whole quad.
    if (!(pixels > 0)) return SpriteCoverage::LEVELS;
    const float lod = std::log2(static_cast<float>(texels) / pixels);
    // Stops infinity and NaN before the conversion to int. Ordinary cases: 256 texels on 64 pixels
    // give lod 2 and level 4; on 512 pixels, lod -1 and level 1.
    if (!(lod < 64)) return SpriteCoverage::LEVELS;
    // Trilinear filtering reads floor(lod) and the level after it.
    return std::max(0, static_cast<int>(std::floor(lod)) + 2);
}

}  // namespace Engine
