/*
 * Runs the font checker over the font in the build's resources and expects a pass, then over
 * copies that are each damaged in one way and expects a refusal with a reason. The fixture reads
 * the font afresh for each test, and the damage functions edit the bytes in place, finding tables
 * by tag through the font's own directory. All numbers are read and written high byte first, as
 * TrueType stores them. Where the build has no font, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/resources/TrueTypeCheck.h"

namespace {

namespace fs = std::filesystem;
using Engine::TrueTypeCheck;

std::string readAll(const fs::path& p) {
    // A missing or unreadable file gives an empty string, which SetUp takes to mean that there is
    // no font.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool check(const std::string& bytes, std::string& why) {
    return TrueTypeCheck::Check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

uint32_t u32(const std::string& b, size_t at) {
    uint32_t v = 0;
    // The cast keeps a char of 0x80 or more from being sign-extended over the higher bytes; 00 01
    // 00 00 reads as 0x00010000.
    for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<uint8_t>(b[at + k]);
    return v;
}
void put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xFF);
}
void put32(std::string& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v >> 16));
    put16(b, at + 2, static_cast<uint16_t>(v));
}
// Where a table starts, from the font's directory.
size_t tableAt(const std::string& b, const char* tag) {
    const size_t n = static_cast<uint8_t>(b[4]) << 8 | static_cast<uint8_t>(b[5]);
    // Directory records are 16 bytes each from offset 12, with the table's offset 8 bytes in: for
    // record 2 that is 12 + 32 + 8 = 52.
    for (size_t i = 0; i < n; ++i)
        if (b.compare(12 + 16 * i, 4, tag) == 0) return u32(b, 12 + 16 * i + 8);
    // An absent tag gives 0, so a damage function would then write near the start of the file
    // instead of in a table.
    return 0;
}

class FontCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        good = readAll(fs::path(CATROAD_BINARY_DIR) / "resources" / "Font" / "catroad-gothic.ttf");
        // A skip in SetUp keeps the test body from running, so no damage function indexes into an
        // empty string.
        if (good.empty()) GTEST_SKIP() << "this build ships no font";
    }
    std::string good;
};

TEST_F(FontCheck, TheShippedFontPasses) {
    std::string why;
    EXPECT_TRUE(check(good, why)) << why;
    const fs::path ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
    if (fs::exists(ipa)) {
        EXPECT_TRUE(check(readAll(ipa), why)) << why;
    }
}

TEST_F(FontCheck, DamagedFontsAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"header only", [](std::string& b) { b.resize(11); }},
        {"cut in the table directory", [](std::string& b) { b.resize(12 + 16 * 2); }},
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"cut at a quarter", [](std::string& b) { b.resize(b.size() / 4); }},
        {"a collection", [](std::string& b) { b.replace(0, 4, "ttcf"); }},
        {"CFF outlines", [](std::string& b) { b.replace(0, 4, "OTTO"); }},
        {"more tables than the file holds", [](std::string& b) { put16(b, 4, 0xFFFF); }},
        {"a table past the end", [](std::string& b) { put32(b, 12 + 8, 0x7FFFFFF0u); }},
        {"units per em of 0", [](std::string& b) { put16(b, tableAt(b, "head") + 18, 0); }},
        {"unknown glyph location format",
         [](std::string& b) { put16(b, tableAt(b, "head") + 50, 2); }},
        {"no long horizontal metrics",
         [](std::string& b) { put16(b, tableAt(b, "hhea") + 34, 0); }},
        {"more glyphs than locations",
         [](std::string& b) { put16(b, tableAt(b, "maxp") + 4, 0xFFFF); }},
        {"no glyphs", [](std::string& b) { put16(b, tableAt(b, "maxp") + 4, 0); }},
        {"character map of a format stb_truetype asserts on",
         [](std::string& b) {
             const size_t cmap = tableAt(b, "cmap");
             const size_t n =
                 static_cast<uint8_t>(b[cmap + 2]) << 8 | static_cast<uint8_t>(b[cmap + 3]);
             // Every subtable gets the format, so no intact one is left to choose instead.
             // Subtable offsets count from the start of cmap.
             for (size_t i = 0; i < n; ++i) put16(b, cmap + u32(b, cmap + 4 + 8 * i + 4), 2);
         }},
        {"character map past the end",
         [](std::string& b) {
             const size_t cmap = tableAt(b, "cmap");
             const size_t n =
                 static_cast<uint8_t>(b[cmap + 2]) << 8 | static_cast<uint8_t>(b[cmap + 3]);
             for (size_t i = 0; i < n; ++i) put32(b, cmap + 4 + 8 * i + 4, 0x7FFFFFF0u);
         }},
        {"glyph locations past the glyph table",
         [](std::string& b) {
             const size_t loca = tableAt(b, "loca");
             // The format field is two bytes at 50, high byte first, so byte 51 tells 4-byte
             // locations from 2-byte ones. Short locations hold half the offset: 0xFFF0 means byte
             // 0x1FFE0.
             const bool longForm = b[tableAt(b, "head") + 51] == 1;
             for (size_t g = 1; g < 8; ++g)
                 longForm ? put32(b, loca + 4 * g, 0x7FFFFFF0u) : put16(b, loca + 2 * g, 0xFFF0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not add up.
        std::string bad = good;
        c.damage(bad);
        std::string why;
        EXPECT_FALSE(check(bad, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
