// The shipped UI font is cut down to the characters the game shows. These tests fail when a
// text the game can draw (a document, a label, anything it puts on screen while played) has
// a character the cut-down font lacks, and when the font keeps the original's name.
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/windowed/FontAtlas.h"
#include "engine/platform/windowed/Utf8.h"
#include "scenario/GameProcess.h"

namespace fs = std::filesystem;
using Engine::FontAtlas;

namespace {

// Loads the shipped font through the engine's own FontAtlas and asks it for the characters of two
// sources: the text files under the resource folder, and the "text" events that real headless runs
// write to a trace. ShippedFont owns the shared atlas and the helper that turns a text into the
// set of code points it lacks. TextsOnScreen derives from it and adds a language and a Run as
// parameters, so the four entries of RUNS in two languages give eight tests. Two further tests
// look at the font file itself, its size and its name records.
const fs::path RESOURCES = CATROAD_RESOURCES;
const fs::path FONT = RESOURCES / "Font" / "catroad-gothic.ttf";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Judges by content, not by extension, so a resource of a new kind is checked without being listed
// here. One NUL or one REPLACEMENT from the decoder rules out the whole file; an empty file counts
// as text. Next moves `pos` itself, which is why the loop has no step.
bool isText(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return false;
    for (size_t pos = 0; pos < bytes.size();)
        if (Engine::Utf8::Next(bytes, pos) == Engine::Utf8::REPLACEMENT) return false;
    return true;
}

// Pads to four hex digits and grows beyond that: 0x41 gives "U+0041", 0x1F431 gives "U+1F431". The
// longest result, "U+" and eight digits, fits the buffer with its terminator.
std::string describe(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

class ShippedFont : public ::testing::Test {
  protected:
    // Only records the outcome; SetUp turns a refusal into a failure of each test. GoogleTest
    // calls this once per suite, so the TextsOnScreen suite, which inherits it, loads the font
    // again into the same statics.
    static void SetUpTestSuite() {
        font = new FontAtlas();
        loaded = font->Load(FONT, why);
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests use `font` without a
    // check of their own.
    void SetUp() override { ASSERT_TRUE(loaded) << FONT << " is refused: " << why; }

    // The characters of `text` the font cannot draw; line breaks and tabs are layout.
    static std::set<uint32_t> missing(std::string_view text) {
        // A set, so a character used a thousand times is reported once, and the list comes out in
        // code point order.
        std::set<uint32_t> out;
        for (size_t pos = 0; pos < text.size();) {
            uint32_t cp = Engine::Utf8::Next(text, pos);
            if (cp >= 0x20 && !font->HasGlyph(cp)) out.insert(cp);
        }
        return out;
    }
    static std::string list(const std::set<uint32_t>& cps) {
        std::string s;
        for (uint32_t cp : cps) s += describe(cp) + " ";
        return s;
    }

    // Static because GoogleTest makes a new fixture object for each test while the atlas has to
    // last for the suite.
    static FontAtlas* font;
    static bool loaded;
    static std::string why;
};
FontAtlas* ShippedFont::font = nullptr;
bool ShippedFont::loaded = false;
std::string ShippedFont::why;

TEST_F(ShippedFont, IsTheOnlyFontShippedAndIsCutDown) {
    std::vector<std::string> fonts;
    for (const auto& e : fs::recursive_directory_iterator(RESOURCES)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".ttf" || ext == ".otf" || ext == ".ttc")
            fonts.push_back(fs::relative(e.path(), RESOURCES).string());
    }
    // Comparing the whole list catches a second font in any subfolder as well as a renamed or
    // absent one.
    EXPECT_EQ(fonts, std::vector<std::string>{"Font/catroad-gothic.ttf"});
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / "Font" / "IPA_Font_License.txt"));
    // Kanji no text of the game uses: the full font has them, the cut-down one must not.
    for (uint32_t cp : {0x9B31u, 0x9F98u, 0x5C4Fu})
        EXPECT_FALSE(font->HasGlyph(cp)) << describe(cp);
    // Under 1 MiB, 1048576 bytes.
    EXPECT_LT(fs::file_size(FONT), 1u << 20);
}

// A derived IPA font may not carry the original's names (IPAPGothic, IPA Pゴシック).
TEST_F(ShippedFont, HasANameOfItsOwn) {
    // stb_truetype keeps a pointer into these bytes instead of copying them, so they must outlive
    // `info` and every name lookup below.
    const std::string bytes = readFile(FONT);
    stbtt_fontinfo info;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
    // Returns one name record as ASCII, or an empty string when the font has no such record.
    auto name = [&](int platform, int encoding, int language, int id) {
        int len = 0;
        const char* s = stbtt_GetFontNameString(&info, &len, platform, encoding, language, id);
        std::string out;
        // UTF-16BE on Windows records; the names checked here are ASCII or kana.
        for (int i = 0; s && i + 1 < len; i += 2) {
            unsigned cp =
                (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]);
            // The bytes 00 43 give 'C'; a kana such as 0x30B4 becomes '?', enough for a search for
            // ASCII letters.
            out += cp < 0x80 ? static_cast<char>(cp) : '?';
        }
        return out;
    };
    EXPECT_EQ(name(STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP, 0x409, 1),
              "Catroad Gothic");
    // 0x409 is US English and 0x411 Japanese in Microsoft's numbering. An id the font has no
    // record for reads as empty and passes.
    for (int language : {0x409, 0x411})
        for (int id : {1, 3, 4, 6, 16, 17, 18, 21}) {
            const std::string n =
                name(STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP, language, id);
            SCOPED_TRACE("name " + std::to_string(id) + " language " + std::to_string(language));
            EXPECT_EQ(n.find("IPA"), std::string::npos) << n;
        }
    for (int id : {1, 3, 4, 6})
        EXPECT_EQ(name(STBTT_PLATFORM_ID_MAC, STBTT_MAC_EID_ROMAN, 0, id).find("IPA"),
                  std::string::npos);
}

TEST_F(ShippedFont, DrawsEveryCharacterOfTheTextResources) {
    int texts = 0;
    for (const auto& e : fs::recursive_directory_iterator(RESOURCES)) {
        const fs::path rel = fs::relative(e.path(), RESOURCES);
        if (!e.is_regular_file() || *rel.begin() == "Font") continue;  // the licence is not drawn
        const std::string bytes = readFile(e.path());
        if (!isText(bytes)) continue;
        ++texts;
        // The raw bytes come first. In JSON an escaped character shows up here only as a
        // backslash, 'u' and hex digits, hence the second pass over the parsed values.
        std::set<uint32_t> gaps = missing(bytes);
        if (e.path().extension() == ".json") {
            // Strings written as \u escapes stand for characters of their own.
            const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
            // An explicit stack of pointers into `doc`, which stays unchanged while they are in
            // use. A file that does not parse gives a discarded value, neither string, object nor
            // array, so the walk ends after one step and the raw check alone counts.
            std::vector<const nlohmann::json*> todo{&doc};
            while (!todo.empty()) {
                const nlohmann::json* j = todo.back();
                todo.pop_back();
                if (j->is_string()) gaps.merge(missing(j->get<std::string>()));
                if (j->is_object())
                    for (const auto& [key, value] : j->items()) {
                        gaps.merge(missing(key));
                        todo.push_back(&value);
                    }
                if (j->is_array())
                    for (const auto& value : *j) todo.push_back(&value);
            }
        }
        EXPECT_TRUE(gaps.empty()) << rel << ": " << list(gaps);
    }
    // Without this a wrong resource path or an overly strict isText would let the test pass on
    // nothing.
    EXPECT_GT(texts, 0);
}

struct Run {
    // Becomes part of the test's name, so letters, digits and underscores only.
    const char* name;
    std::vector<std::string> args;
    const char* script;  // nullptr: none
};

class TextsOnScreen : public ShippedFont,
                      public ::testing::WithParamInterface<std::tuple<const char*, Run>> {};

// Every "text" event of the trace is a text put on screen.
TEST_P(TextsOnScreen, AllHaveTheirGlyphs) {
    const auto& [lang, run] = GetParam();
    GameTest::TempDir dir("font-coverage");
    std::vector<std::string> args{"--headless",
                                  "--lang",
                                  lang,
                                  "--data-dir",
                                  (dir.Path() / "data").string(),
                                  "--trace",
                                  (dir.Path() / "trace.jsonl").string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    if (run.script) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(dir.Path() / "script.txt") << run.script;
        args.insert(args.end(), {"--script", (dir.Path() / "script.txt").string()});
    }
    GameTest::GameRun r = GameTest::RunGame(args, dir.Path(), 120);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::map<std::string, std::set<uint32_t>> gaps;  // text → what it lacks
    std::set<std::string> seen;
    for (const auto& e :
         GameTest::EventsOf(GameTest::ReadTrace(dir.Path() / "trace.jsonl"), "text")) {
        const std::string text = e.value("text", "");
        // A text shown many times is checked once, and a gap is reported under the name of the
        // event that showed it first.
        if (!seen.insert(text).second) continue;
        if (auto m = missing(text); !m.empty()) gaps[e.value("name", "") + ": " + text] = m;
    }
    EXPECT_GT(seen.size(), 10u) << "the run showed almost nothing";
    for (const auto& [text, cps] : gaps) ADD_FAILURE() << text << "\n  lacks " << list(cps);
}

// The wait after each tap gives the panel time to put its texts on screen, and so into the trace,
// before the next tap replaces them.
const char* const DOCUMENTS = R"(wait 2
tap rectBtSetting
wait 1
tap rectBtInfor
wait 1
tap UpperButton_1
wait 1
tap UpperButton_2
wait 1
tap UpperButton_3
wait 1
tap BtClose
wait 1
)";
const char* const COLLECTION = R"(wait 2
tap BtDialogOpen
wait 2
tap CatParts_3
wait 1
tap CatParts_11
wait 1
)";

// FirstStart alone sets no preferences, so it shows what a new player sees; the others skip ahead
// with --pref. Entries without a script need --seconds to end the run.
const Run RUNS[] = {
    {"FirstStart", {"--autoplay", "perfect", "--seconds", "70"}, nullptr},
    {"Documents", {"--pref", "userAgree=1", "--pref", "userNowStageNo=2"}, DOCUMENTS},
    {"Collection",
     {"--pref", "userAgree=1", "--pref", "userNowStageNo=2", "--pref", "userTakeCatNum=12",
      "--pref", "userHaveCoinNum=5000"},
     COLLECTION},
    {"ContinueAndAds",
     {"--pref", "userAgree=1", "--pref", "userNowStageNo=5", "--autoplay", "miss", "--ads", "watch",
      "--seconds", "40"},
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Runs, TextsOnScreen,
                         ::testing::Combine(::testing::Values("ja", "en"),
                                            ::testing::ValuesIn(RUNS)),
                         [](const auto& info) {
                             // Gives names like "FirstStart_ja", which say more in a failure list
                             // than the default index.
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::get<0>(info.param);
                         });

}  // namespace
