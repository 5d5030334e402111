#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/windowed/FrameDamage.h"

using Engine::FrameDamage;
using Engine::PixelRect;

namespace {

constexpr int W = 540, H = 960, M = FrameDamage::MARGIN;

struct Thing {
    uint64_t key;
    PixelRect where;
};

// One frame described to `d`; returns what it says to redraw.
std::vector<PixelRect> frame(FrameDamage& d, const std::vector<Thing>& things, uint64_t whole = 7,
                             int w = W, int h = H) {
    d.Begin(w, h, whole);
    for (const Thing& t : things) d.Add(t.key, t.where);
    d.End();
    return d.Regions();
}

PixelRect grown(PixelRect r) {
    return {r.x0 - M, r.y0 - M, r.x1 + M, r.y1 + M};
}

constexpr int S = 48;  // a tiny area, painted pixel by pixel
const PixelRect CAT{200, 100, 260, 180}, COIN{400, 700, 420, 720}, SKY{0, 0, W, H};

class Damage : public ::testing::Test {
  protected:
    void SetUp() override { frame(d, base); }
    FrameDamage d;
    std::vector<Thing> base{{1, SKY}, {2, CAT}, {3, COIN}};
};

TEST_F(Damage, TheFirstFrameIsWholeAndTheSameFrameAgainRedrawsNothing) {
    FrameDamage fresh;
    EXPECT_EQ(frame(fresh, base), std::vector<PixelRect>{SKY});
    EXPECT_TRUE(fresh.WholeFrame());
    EXPECT_TRUE(frame(fresh, base).empty());
    EXPECT_EQ(fresh.Area(), 0);
}

TEST_F(Damage, AChangedThingRedrawsWhereItWasAndWhereItIs) {
    auto moved = base;
    moved[1] = {2, {210, 100, 270, 180}};  // the same cat a little to the right
    EXPECT_EQ(frame(d, moved), std::vector<PixelRect>{grown({200, 100, 270, 180})});

    auto recoloured = moved;
    recoloured[2].key = 99;  // the coin turned: same place, other pixels
    EXPECT_EQ(frame(d, recoloured), std::vector<PixelRect>{grown(COIN)});

    auto offscreen = recoloured;
    offscreen[2] = {98, {W + 50, 0, W + 80, 20}};  // clipped to nothing: only the old place
    EXPECT_EQ(frame(d, offscreen), std::vector<PixelRect>{grown(COIN)});
}

TEST_F(Damage, ChangesFarApartStaySeparateNearOnesJoin) {
    auto both = base;
    both[1].key = 20;
    both[2].key = 30;
    auto regions = frame(d, both);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0], grown(CAT));
    EXPECT_EQ(regions[1], grown(COIN));

    // Two touching changes are one rectangle.
    std::vector<Thing> pair{{1, SKY}, {2, {100, 100, 150, 150}}, {3, {150, 100, 200, 150}}};
    frame(d, pair);
    pair[1].key = 21;
    pair[2].key = 31;
    EXPECT_EQ(frame(d, pair), std::vector<PixelRect>{grown({100, 100, 200, 150})});
}

TEST_F(Damage, ManyScatteredChangesAreJoinedIntoAFewRectangles) {
    std::vector<Thing> dots{{1, SKY}};
    for (int i = 0; i < 40; ++i)
        dots.push_back(
            {static_cast<uint64_t>(10 + i), {i % 8 * 65, i * 23, i % 8 * 65 + 10, i * 23 + 10}});
    frame(d, dots);
    for (Thing& t : dots) t.key += 100;
    dots[0].key = 1;  // the sky stays
    auto regions = frame(d, dots);
    ASSERT_LE(regions.size(), FrameDamage::MAX_REGIONS);
    // Every changed dot is inside some rectangle.
    for (size_t i = 1; i < dots.size(); ++i) {
        bool covered = false;
        for (const PixelRect& r : regions) covered |= r.Intersect(dots[i].where) == dots[i].where;
        EXPECT_TRUE(covered) << "dot " << i;
    }
}

// A particle system: one record drawn as sprites scattered over a wide box.
TEST_F(Damage, ARecordInPiecesDamagesItsOldAndNewPiecesNotTheBoxAroundThem) {
    const PixelRect band{0, 500, W, 900};
    auto draw = [&](uint64_t key, std::vector<PixelRect> pieces) {
        d.Begin(W, H, 7);
        d.Add(1, SKY);
        d.AddPieces(key, band, pieces.data(), pieces.size());
        d.Add(2, CAT);
        d.End();
        return d.Regions();
    };
    const PixelRect left{10, 520, 90, 530}, right{430, 860, 510, 870};
    draw(40, {left, right});
    EXPECT_TRUE(draw(40, {left, right}).empty()) << "unchanged";

    // Both sprites moved 20 pixels to the right; the cat stayed.
    const PixelRect left2{30, 520, 110, 530}, right2{450, 860, 530, 870};
    auto regions = draw(41, {left2, right2});
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0], grown({10, 520, 110, 530}));
    EXPECT_EQ(regions[1], grown({430, 860, 530, 870}));
    EXPECT_LT(d.Area(), band.Area() / 20);

    // One sprite gone, one born: every old and new sprite is redrawn (the record changed as
    // a whole), the band between them is not.
    const PixelRect born{200, 700, 220, 710}, between{300, 600, 380, 640};
    regions = draw(42, {right2, born});
    long covered = 0;
    for (const PixelRect& r : regions) {
        covered +=
            r.Intersect(left2).Area() + r.Intersect(right2).Area() + r.Intersect(born).Area();
        EXPECT_TRUE(r.Intersect(between).Empty());
    }
    EXPECT_EQ(covered, left2.Area() + right2.Area() + born.Area());

    // A piece reaching out of its record's box is cut to it.
    draw(43, {{0, 890, 40, 940}});
    regions = draw(44, {});
    EXPECT_EQ(regions, std::vector<PixelRect>{grown({0, 890, 40, 900}).Intersect(SKY)});
}

TEST_F(Damage, WhatChangesThePictureEverywhereRedrawsItWhole) {
    struct Case {
        const char* what;
        std::vector<Thing> things;
        uint64_t whole;
        int w, h;
    };
    auto bigger = base;
    bigger[1] = {2, {0, 0, 520, 900}};  // nearly all of the area: one whole pass
    const Case cases[] = {
        {"the camera moved", base, 8, W, H},
        {"the window was resized", base, 7, W, H - 100},
        {"most of the area changed", bigger, 7, W, H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(d, base);
        auto regions = frame(d, c.things, c.whole, c.w, c.h);
        const std::vector<PixelRect> whole{PixelRect{0, 0, c.w, c.h}};
        EXPECT_EQ(regions, whole);
    }
    // Over half of it, as the bonus streak's band is, is still redrawn as a part.
    auto band = base;
    band[2] = {3, {0, 260, W, 780}};  // the coin's old place lies inside
    frame(d, base);
    EXPECT_EQ(frame(d, band), std::vector<PixelRect>{grown(band[2].where).Intersect(SKY)});
    frame(d, base);
    d.Invalidate();  // the window system lost the picture
    EXPECT_EQ(frame(d, base), std::vector<PixelRect>{SKY});
}

// Things come and go while the rest stays: only they are redrawn, where they are or were.
TEST_F(Damage, WhatCameOrWentRedrawsOnlyItsOwnPlace) {
    const PixelRect flag{40, 400, 80, 440};
    struct Case {
        const char* what;
        std::vector<Thing> things;
        std::vector<PixelRect> redrawn;
    };
    const Case cases[] = {
        {"a flag appeared in the middle", {{1, SKY}, {2, CAT}, {5, flag}, {3, COIN}}, {flag}},
        {"a flag appeared first and last",
         {{5, flag}, {1, SKY}, {2, CAT}, {3, COIN}, {6, flag}},
         {flag}},
        {"the cat went", {{1, SKY}, {3, COIN}}, {CAT}},
        {"the coin went, the last one", {{1, SKY}, {2, CAT}}, {COIN}},
        {"a flag appeared and the coin turned",
         {{1, SKY}, {5, flag}, {2, CAT}, {33, COIN}},
         {flag, COIN}},
        {"the cat went and the coin moved",
         {{1, SKY}, {3, {400, 690, 420, 710}}},
         {CAT, {400, 690, 420, 720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(d, base);
        std::vector<PixelRect> want;
        for (const PixelRect& r : c.redrawn) want.push_back(grown(r));
        EXPECT_EQ(frame(d, c.things), want);
    }
}

// Translucent things that overlap and change order give the overlap other colours; the
// order is kept in the match, so one of them is redrawn.
TEST_F(Damage, ThingsThatSwapOrderAreRedrawnWhereTheyOverlap) {
    const PixelRect flag{40, 400, 80, 440}, glow{230, 150, 290, 210};
    // In the same place: that place is redrawn.
    frame(d, {{1, SKY}, {2, CAT}, {4, CAT}, {3, COIN}});
    auto regions = frame(d, {{1, SKY}, {4, CAT}, {2, CAT}, {3, COIN}, {5, flag}});
    ASSERT_EQ(regions.size(), 2u);
    if (regions[0] == grown(flag)) std::swap(regions[0], regions[1]);
    EXPECT_EQ(regions, (std::vector<PixelRect>{grown(CAT), grown(flag)}));
    // Overlapping in part: the overlap is redrawn.
    frame(d, {{1, SKY}, {2, CAT}, {4, glow}, {3, COIN}});
    regions = frame(d, {{1, SKY}, {4, glow}, {2, CAT}, {3, COIN}, {5, flag}});
    const PixelRect overlap = CAT.Intersect(glow);
    bool covered = false;
    for (const PixelRect& r : regions) covered |= r.Intersect(overlap) == overlap;
    EXPECT_TRUE(covered);
    EXPECT_LE(d.Area(), grown(CAT).Area() + grown(glow).Area() + grown(flag).Area());
}

TEST_F(Damage, ARecordInPiecesThatAppearsRedrawsItsPieces) {
    const PixelRect band{0, 500, W, 900}, left{10, 520, 90, 530}, right{430, 860, 510, 870};
    const PixelRect sprites[] = {left, right};
    d.Begin(W, H, 7);
    d.Add(1, SKY);
    d.Add(2, CAT);
    d.AddPieces(40, band, sprites, 2);
    d.Add(3, COIN);
    d.End();
    EXPECT_EQ(d.Regions(), (std::vector<PixelRect>{grown(left), grown(right)}));
    // And when it goes.
    EXPECT_EQ(frame(d, base), (std::vector<PixelRect>{grown(left), grown(right)}));
}

TEST_F(Damage, TooManyThingsToMatchRedrawTheWholeFrame) {
    // All in one corner, so that what is matched and what is not decides, not the area.
    auto dots = [](int count) {
        std::vector<Thing> things{{1, SKY}};
        for (int i = 0; i < count; ++i)
            things.push_back({static_cast<uint64_t>(100 + i), {0, 0, 4, 4}});
        return things;
    };
    struct Case {
        const char* what;
        int before, after;
        bool whole;
    };
    const Case cases[] = {
        {"a hundred came", 100, 200, false},
        {"a hundred went", 200, 100, false},
        {"four hundred more came", 400, 800, true},
        {"four hundred of eight hundred went", 800, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(d, dots(c.before));
        frame(d, dots(c.after));
        EXPECT_EQ(d.WholeFrame(), c.whole);
        if (!c.whole) {
            EXPECT_EQ(d.Regions(), std::vector<PixelRect>{grown({0, 0, 4, 4}).Intersect(SKY)});
        }
    }
}

// A tiny picture painted record by record: each pixel keeps the order of the keys drawn
// over it. Random frames that add, drop, change and swap records; every pixel outside what
// is redrawn must come out as it was.
TEST_F(Damage, APixelOutsideTheDamageOfRandomFramesIsAsInTheLastFrame) {
    auto paint = [](const std::vector<Thing>& things) {
        std::vector<uint64_t> px(S * S, 0);
        for (const Thing& t : things)
            for (int y = std::max(t.where.y0, 0); y < std::min(t.where.y1, S); ++y)
                for (int x = std::max(t.where.x0, 0); x < std::min(t.where.x1, S); ++x)
                    px[y * S + x] = px[y * S + x] * 1000003u + t.key;
        return px;
    };
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomThing = [&] {
        const int x = pick(S), y = pick(S);
        return Thing{static_cast<uint64_t>(1 + pick(6)),
                     {x, y, x + 1 + pick(12), y + 1 + pick(12)}};
    };
    std::vector<Thing> things;
    for (int i = 0; i < 20; ++i) things.push_back(randomThing());
    frame(d, things, 7, S, S);
    int partial = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const auto before = paint(things);
        for (int edits = 1 + pick(4); edits > 0; --edits) {
            const size_t at =
                things.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(things.size())));
            switch (things.empty() ? 0 : pick(4)) {
                case 0:
                    things.insert(things.begin() + static_cast<long>(std::min(at, things.size())),
                                  randomThing());
                    break;
                case 1:
                    things.erase(things.begin() + static_cast<long>(at));
                    break;
                case 2:
                    things[at].key = static_cast<uint64_t>(1 + pick(6));
                    break;
                default:
                    if (at + 1 < things.size()) std::swap(things[at], things[at + 1]);
            }
        }
        const auto regions = frame(d, things, 7, S, S);
        partial += !d.WholeFrame();
        const auto after = paint(things);
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                bool damaged = false;
                for (const PixelRect& r : regions)
                    damaged |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                if (!damaged) {
                    ASSERT_EQ(after[y * S + x], before[y * S + x]) << x << "," << y;
                }
            }
    }
    // The frames are mostly drawn in part, or the check above says little.
    EXPECT_GT(partial, 200);
}

}  // namespace
