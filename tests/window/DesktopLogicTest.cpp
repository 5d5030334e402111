// The desktop back end's arithmetic that needs no window: the letterbox and pointer
// mapping, text layout, UTF-8, WAV reading, the glyph atlas packer, the screenshot
// schedule and PNG rows.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Letterbox.h"
#include "engine/platform/PointerRouter.h"
#include "engine/platform/windowed/FontAtlas.h"
#include "engine/platform/windowed/Screenshots.h"
#include "engine/platform/windowed/TextLayout.h"
#include "engine/platform/windowed/Utf8.h"
#include "engine/platform/windowed/WavDecoder.h"

using namespace Engine;

namespace {

TEST(Letterbox, FitsTheLargestPortraitAreaCentred) {
    struct Case {
        int w, h;
        GameArea expected;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exactly 9:16
        {1080, 960, {270, 0, 540, 960}},    // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},    // tall: bars top and bottom
        {1920, 1080, {656, 0, 607, 1080}},  // landscape monitor
        {541, 961, {0, 0, 540, 961}},       // odd sizes never exceed the surface
        {1, 1, {0, 0, 1, 1}},               // degenerate stays drawable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GameArea a = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(a.x, c.expected.x);
        EXPECT_EQ(a.y, c.expected.y);
        EXPECT_EQ(a.width, c.expected.width);
        EXPECT_EQ(a.height, c.expected.height);
        EXPECT_LE(a.x + a.width, c.w);
        EXPECT_LE(a.y + a.height, c.h);
    }
}

TEST(Letterbox, MapsWindowPointsToGamePixelsFromTheLowerLeft) {
    // A HiDPI window of 540 x 600 units drawn at 2x: 1080 x 1200 pixels, the game area
    // 1080 x 1920 does not fit, so it is 675 x 1200 with bars of 202 on each side.
    GameArea a = Letterbox::Fit(1080, 1200);
    ASSERT_EQ(a.width, 675);
    ASSERT_EQ(a.x, 202);
    struct Case {
        Vector2 window;
        bool inside;
        Vector2 game;
    } cases[] = {
        {{101, 600}, true, {0, 0}},         // bottom-left corner of the area
        {{270, 300}, true, {338, 600}},     // centre
        {{438, 0.25f}, true, {674, 1199}},  // top-right, clamped inside
        {{10, 300}, false, {0, 600}},       // left bar: outside, clamped to the edge
        {{530, 300}, false, {674, 600}},    // right bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "," + std::to_string(c.window.y));
        Vector2 out;
        EXPECT_EQ(Letterbox::ToGame(a, 1200, c.window, {2, 2}, out), c.inside);
        EXPECT_NEAR(out.x, c.game.x, 0.51f);
        EXPECT_NEAR(out.y, c.game.y, 0.51f);
    }
}

TEST(Letterbox, DefaultWindowFitsSmallDisplays) {
    int w = 0, h = 0;
    Letterbox::DefaultWindowSize(2560, 1440, w, h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    Letterbox::DefaultWindowSize(1366, 768, w, h);
    EXPECT_LE(h, 768 * 9 / 10);
    EXPECT_NEAR(static_cast<double>(w) / h, 9.0 / 16.0, 0.01);
    Letterbox::DefaultWindowSize(0, 0, w, h);  // unknown display
    EXPECT_EQ(h, 960);
}

// Latin letters half an em wide, Japanese a whole em; 0.8 up, 0.2 down.
struct FakeFont : FontMetrics {
    float Advance(uint32_t cp) const override { return cp >= 0x2E80 ? 1.0f : 0.5f; }
    float Ascent() const override { return 0.8f; }
    float Descent() const override { return 0.2f; }
};

std::vector<std::u32string> lines(const TextLayout& l) {
    std::vector<std::u32string> out;
    float lastY = 1e9f;
    for (const PlacedGlyph& g : l.Glyphs()) {
        if (g.y != lastY) {
            out.emplace_back();
            lastY = g.y;
        }
        out.back().push_back(static_cast<char32_t>(g.codepoint));
    }
    return out;
}

TEST(TextLayout, WrapsAtSpacesBetweenJapaneseCharactersAndInsideOverlongWords) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        bool wrap;
        std::vector<std::u32string> expected;
    } cases[] = {
        {"words", "Hello world", 3.0f, true, {U"Hello ", U"world"}},
        {"no wrap", "Hello world", 3.0f, false, {U"Hello world"}},
        {"fits", "Hello world", 6.0f, true, {U"Hello world"}},
        {"kana", "あいうえおかきくけこ", 4.0f, true, {U"あいうえ", U"おかきく", U"けこ"}},
        // A full stop never starts a line: the character before it comes along.
        {"kinsoku", "あいう。えお", 3.0f, true, {U"あい", U"う。え", U"お"}},
        {"opening bracket stays with what follows", "あい「う」", 3.0f, true, {U"あい", U"「う」"}},
        {"long word", "abcdefghij", 2.0f, true, {U"abcd", U"efgh", U"ij"}},
        {"mixed", "Tap 長押し", 3.0f, true, {U"Tap 長", U"押し"}},
        {"breaks", "a\nb\r\nc\rd", 10.0f, true, {U"a", U"b", U"c", U"d"}},
    };
    FakeFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout l;
        TextLayoutParams p;
        p.width = c.width;
        p.height = 10;
        p.fontSize = 1;
        p.wrap = c.wrap;
        p.alignment = TextAnchor::UpperLeft;
        l.Run(c.text, font, p);
        EXPECT_EQ(lines(l), c.expected);
        for (int i = 0; i < l.LineCount(); ++i)
            EXPECT_LE(l.LineWidth(i), c.wrap ? c.width + 1e-4f : 1e9f);
    }
}

TEST(TextLayout, PlacesLinesByTheNineAlignments) {
    FakeFont font;
    struct Case {
        TextAnchor a;
        float x, baseline;  // of the first glyph of "ab" (1 em wide) in a 10 x 10 rect
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 9.2f},       {TextAnchor::UpperCenter, 4.5f, 9.2f},
        {TextAnchor::UpperRight, 9, 9.2f},      {TextAnchor::MiddleLeft, 0, 4.7f},
        {TextAnchor::MiddleCenter, 4.5f, 4.7f}, {TextAnchor::MiddleRight, 9, 4.7f},
        {TextAnchor::LowerLeft, 0, 0.2f},       {TextAnchor::LowerCenter, 4.5f, 0.2f},
        {TextAnchor::LowerRight, 9, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.a));
        TextLayout l;
        TextLayoutParams p;
        p.width = p.height = 10;
        p.fontSize = 1;
        p.alignment = c.a;
        l.Run("ab  ", font, p);  // trailing blanks do not shift centred or right text
        ASSERT_FALSE(l.Glyphs().empty());
        EXPECT_NEAR(l.Glyphs()[0].x, c.x, 1e-4f);
        EXPECT_NEAR(l.Glyphs()[0].y, c.baseline, 1e-4f);
    }
}

TEST(TextLayout, LineSpacingAndFontSizeScaleTheLines) {
    FakeFont font;
    TextLayout l;
    TextLayoutParams p;
    p.width = 100;
    p.height = 100;
    p.fontSize = 20;
    p.lineSpacing = 1.5f;
    p.alignment = TextAnchor::UpperLeft;
    l.Run("ab\ncd", font, p);
    ASSERT_EQ(l.LineCount(), 2);
    EXPECT_FLOAT_EQ(l.LineHeight(), 30.0f);
    EXPECT_FLOAT_EQ(l.Glyphs()[0].y - l.Glyphs()[2].y, 30.0f);
    EXPECT_FLOAT_EQ(l.Glyphs()[1].x, 10.0f);
    EXPECT_FLOAT_EQ(l.LineWidth(0), 20.0f);
}

TEST(Utf8, DecodesCharactersAndReplacesMalformedBytesOneAtATime) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
        {"japanese", "\xE7\x8C\xAB", U"\u732B"},
        {"lone lead byte at the end", "a\xC3", U"a\uFFFD"},
        {"stray continuation", "\x80z", U"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"broken sequence keeps the next character",
         "\xE3\x81"
         "A",
         U"\uFFFD\uFFFDA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u32string out;
        size_t pos = 0;
        while (pos < c.bytes.size()) out.push_back(static_cast<char32_t>(Utf8::Next(c.bytes, pos)));
        EXPECT_EQ(out, c.expected);
    }
}

std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         std::vector<uint8_t> data, bool junkFirst = false,
                         int64_t declaredData = -1) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(0);
    tag("WAVE");
    if (junkFirst) {
        tag("LIST");
        u32(3);  // odd: padded to 4
        b.insert(b.end(), {1, 2, 3, 0});
    }
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(declaredData >= 0 ? static_cast<uint32_t>(declaredData)
                          : static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(WavDecoder, ReadsPcmAndRefusesWhatItCannotPlay) {
    const std::vector<uint8_t> pcm = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t samples;
        int channels, bits;
    } cases[] = {
        {"16-bit mono", wav(1, 1, 44100, 16, pcm), true, 8, 1, 16},
        {"8-bit stereo", wav(1, 2, 22050, 8, pcm), true, 8, 2, 8},
        {"chunk before fmt, odd size", wav(1, 1, 44100, 16, pcm, true), true, 8, 1, 16},
        // A data chunk that claims more than the file holds plays the whole frames it has.
        {"truncated", wav(1, 2, 44100, 16, {1, 2, 3, 4, 5, 6}, false, 400), true, 4, 2, 16},
        {"float samples", wav(3, 1, 44100, 32, pcm), false, 0, 0, 0},
        {"24-bit", wav(1, 1, 44100, 24, {1, 2, 3}), false, 0, 0, 0},
        {"six channels", wav(1, 6, 44100, 16, pcm), false, 0, 0, 0},
        {"not a wav", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0, 0},
        {"empty", {}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavData out;
        std::string error;
        bool ok = WavDecoder::Decode(c.bytes.data(), c.bytes.size(), out, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(out.samples.size(), c.samples);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.bitsPerSample, c.bits);
    }
    // No fmt before the data, or no data at all.
    std::vector<uint8_t> onlyHeader = wav(1, 1, 44100, 16, {});
    onlyHeader.resize(onlyHeader.size() - 8);
    WavData out;
    std::string error;
    EXPECT_FALSE(WavDecoder::Decode(onlyHeader.data(), onlyHeader.size(), out, error));
    EXPECT_EQ(error, "no data chunk");
}

TEST(ShelfPacker, ReusesTheLeastRecentlyUsedShelfButNeverOneUsedThisFrame) {
    ShelfPacker p(64);
    std::vector<int> reused;
    p.onShelfReused = [&reused](int s) { reused.push_back(s); };
    ShelfPacker::Place at;
    // Four shelves of height 16 fill the 64-pixel square; two boxes of 32 on each.
    for (int frame = 1; frame <= 4; ++frame)
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(p.Insert(32, 16, frame, false, at));
            EXPECT_EQ(at.y, (frame - 1) * 16);
            EXPECT_EQ(at.x, k * 32);
        }
    EXPECT_FALSE(p.Insert(32, 16, 5, false, at));  // full, and reuse not allowed
    p.Touch(0, 5);                                 // shelf 0 is in use again
    ASSERT_TRUE(p.Insert(32, 16, 5, true, at));    // the oldest other one: shelf 1
    EXPECT_EQ(at.shelf, 1);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(reused, std::vector<int>{1});
    ASSERT_TRUE(p.Insert(32, 16, 5, true, at));  // shelf 1 still has room
    EXPECT_EQ(at.shelf, 1);
    EXPECT_EQ(at.x, 32);
    p.Touch(2, 5);
    p.Touch(3, 5);
    EXPECT_FALSE(p.Insert(32, 16, 5, true, at));  // every shelf was used this frame
    EXPECT_FALSE(p.Insert(32, 40, 6, true, at));  // taller than any shelf
    EXPECT_FALSE(p.Insert(80, 8, 6, true, at));   // wider than the atlas
    p.Resize(128);                                // grown: room below again
    ASSERT_TRUE(p.Insert(32, 40, 6, false, at));
    EXPECT_EQ(at.y, 64);
}

TEST(FontAtlas, LadderSizesAreExactWhenSmallAndCloseWhenLarge) {
    float prev = 0;
    for (float px = 1; px <= 400; px += 0.5f) {
        float l = FontAtlas::LadderSize(px);
        EXPECT_GE(l, prev) << px;
        prev = l;
        if (px >= 6 && px <= 48) {
            EXPECT_EQ(l, std::round(px)) << px;
        }
        if (px > 48 && px <= 200) {
            EXPECT_NEAR(l / px, 1.0f, 0.035f) << px;
        }
        EXPECT_LE(l, 200.0f);
    }
    // Few distinct sizes during a scale animation keep the atlas small.
    std::vector<float> sizes;
    for (float px = 60; px <= 120; px += 0.1f) {
        float l = FontAtlas::LadderSize(px);
        if (sizes.empty() || sizes.back() != l) sizes.push_back(l);
    }
    EXPECT_LE(sizes.size(), 16u);
}

TEST(Screenshots, AreDueOnceEachInTimeOrder) {
    Screenshots s;
    s.Add("c.png", 3.0);
    s.Add("a.png", 1.0);
    s.Add("b1.png", 2.0);
    s.Add("b2.png", 2.0);
    std::vector<std::string> got;
    auto take = [&](double now) {
        s.TakeDue(now, [&](const std::string& f) { got.push_back(f); });
    };
    take(0.5);
    EXPECT_TRUE(got.empty());
    take(2.02);
    EXPECT_EQ(got, (std::vector<std::string>{"a.png", "b1.png", "b2.png"}));
    take(2.5);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_TRUE(s.Pending());
    take(10);
    EXPECT_EQ(got.back(), "c.png");
    EXPECT_FALSE(s.Pending());
}

TEST(Screenshots, WritesRowsTopFirstAndOpaque) {
    // Two rows as glReadPixels gives them: bottom (red) first, then top (blue), alpha 0.
    std::vector<uint8_t> rgba = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0};
    auto file = std::filesystem::temp_directory_path() /
                ("catroad_shot_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    ASSERT_TRUE(Screenshots::WritePng(file.string(), 2, 2, rgba));
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px[2], 255);  // first row of the PNG is the top: blue
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[8], 255);  // second row: red
    EXPECT_EQ(px[3], 255);  // opaque
    stbi_image_free(px);
    std::filesystem::remove(file);
    EXPECT_FALSE(Screenshots::WritePng(file.string(), 4, 4, rgba));  // too few pixels
}

TEST(OverlayCloseButton, SitsInTheTopRightCornerOfAnyArea) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{90, 160}}) {
        SCOPED_TRACE(w);
        Rect r = PointerRouter::OverlayCloseButton(w, h);
        EXPECT_GT(r.x, w * 0.6f);
        EXPECT_GT(r.y, h * 0.8f);
        EXPECT_LE(r.x + r.width, static_cast<float>(w));
        EXPECT_LE(r.y + r.height, static_cast<float>(h));
        EXPECT_GE(r.width, 24.0f);  // a finger can hit it on a small window
    }
}

}  // namespace
