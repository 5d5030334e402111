/*
 * Tests how a long document is spread over a fixed row of Text blocks and how a document is picked
 * by type and device language. The paging tests share a fixture with five blocks: they build a
 * string, hand it to TextLoadController::PageDocument and read texts and visibility back. The path
 * test calls TextPath without a scene. The file tests need a running engine and set the host
 * language before loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/host/Host.h"
#include "engine/ui/Text.h"
#include "game/screens/TextLoadController.h"
#include "tests/unit/game/screens/FooterScreenTestSupport.h"

namespace {

using GameScene::TextLoadController;
using T = TextLoadController::TextType;

// The width counts units, not bytes, so a three-byte unit gives lines three times as long in
// bytes. Lines(250, 100) is 250 lines of 101 characters with their breaks, 25250 in total.
std::string Lines(int count, int width, const std::string& unit = "a") {
    std::string line;
    for (int i = 0; i < width; ++i) line += unit;
    std::string doc;
    for (int i = 0; i < count; ++i) doc += line + "\n";
    return doc;
}

// Counts line breaks, so a last line without one would be missed. Paging ends the lines it writes
// with a break, which keeps the count right for block texts.
size_t LineCount(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (c == '\n') ++n;
    return n;
}

class TextPaging : public FooterScreenTest::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        holder = &Engine::GameObject::Create("TextList");
        blocks = MakeBlocks("TextPrivacyPolicyList", 5, *holder);
    }
    // Passes the vector as it stands at the call, so a test can shorten it first to page into
    // fewer blocks.
    void Page(const std::string& doc) { TextLoadController::PageDocument(doc, blocks); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Engine::Text* b : blocks) out.push_back(b->GetText());
        return out;
    }
    std::vector<bool> Visible() const {
        std::vector<bool> out;
        for (const Engine::Text* b : blocks) out.push_back(Shown(&b->GetGameObject()));
        return out;
    }

    Engine::GameObject* holder = nullptr;
    std::vector<Engine::Text*> blocks;
};

TEST_F(TextPaging, BlocksCloseOnceTheyPassTenThousandCharacters) {
    // After 99 lines a block holds 9999 characters and is still open. The 100th line takes it to
    // 10100 and closes it, so 250 lines fall into 100, 100 and 50.
    Page(Lines(250, 100));
    const std::vector<std::string> t = Texts();
    EXPECT_EQ(LineCount(t[0]), 100u);
    EXPECT_EQ(LineCount(t[1]), 100u);
    EXPECT_EQ(LineCount(t[2]), 50u);
    EXPECT_EQ(t[0].size(), 10100u);
    EXPECT_EQ(t[1].size(), 10100u);
    EXPECT_EQ(t[2].size(), 5050u);
    EXPECT_EQ(t[3], "");
    EXPECT_EQ(t[4], "");
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(TextPaging, ExactlyTenThousandCharactersStillTakesOneMoreLine) {
    // 100 lines of 99 characters and their breaks are exactly 10000 characters.
    Page(Lines(150, 99));
    // A block closes above 10000, not at it. The 101st line brings 10100 characters and is the
    // last one in.
    EXPECT_EQ(LineCount(blocks[0]->GetText()), 101u);
    EXPECT_EQ(LineCount(blocks[1]->GetText()), 49u);
}

TEST_F(TextPaging, ALineIsNeverSplit) {
    const std::string longLine(15000, 'x');
    // The limit is checked between lines, so 15000 characters without a break stay together and
    // the next line opens the second block.
    Page(longLine + "\nnext\n");
    const std::vector<std::string> t = Texts();
    EXPECT_EQ(t[0], longLine + "\n");
    EXPECT_EQ(t[1], "next\n");
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(TextPaging, JapaneseCountsByCharacterNotByte) {
    // 100 lines of 100 three-byte characters: still 100 lines to the first block.
    Page(Lines(150, 100, "あ"));
    const std::vector<std::string> t = Texts();
    // Counting bytes would give 301 for a line and close the block after 34 lines, at 10234.
    EXPECT_EQ(LineCount(t[0]), 100u);
    EXPECT_EQ(LineCount(t[1]), 50u);
}

TEST_F(TextPaging, TextBeyondTheLastBlockIsDropped) {
    // The document needs three blocks; with two, the last 50 lines have nowhere to go and neither
    // block takes them in.
    blocks.resize(2);
    Page(Lines(250, 100));
    EXPECT_EQ(LineCount(blocks[0]->GetText()), 100u);
    EXPECT_EQ(LineCount(blocks[1]->GetText()), 100u);
}

TEST_F(TextPaging, LineEndsAndBlankDocuments) {
    struct Case {
        const char* name;
        std::string doc;
        const char* first;
    };
    // An unterminated last line gains a break, as "d" does here. The white space case includes a
    // full-width space, so blankness is not judged by ASCII alone.
    const Case cases[] = {
        {"CR LF, CR and LF end lines", "a\r\nb\rc\nd", "a\nb\nc\nd\n"},
        {"a final line ending adds no empty line", "a\n", "a\n"},
        {"empty lines inside are kept", "a\n\nb", "a\n\nb\n"},
        {"white space only stays hidden", " \t\n\r\n　\n", ""},
        {"empty document", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page(Lines(250, 100));  // whatever the blocks held before goes
        Page(c.doc);
        EXPECT_EQ(blocks[0]->GetText(), c.first);
        EXPECT_EQ(Visible()[0], std::string(c.first) != "");
        for (size_t i = 1; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i]->GetText(), "");
            EXPECT_FALSE(Visible()[i]);
        }
    }
}

TEST(TextLoadPath, FolderNameAndLanguageSuffix) {
    struct Case {
        T type;
        const char* language;
        const char* path;
    };
    // Languages other than "ja" fall back to the English suffix, as "fr" shows, while the licence
    // has one file for both. A type outside the enum gives an empty name but keeps the folder and
    // suffix.
    const Case cases[] = {
        {T::Terms, "ja", "Text/Terms"},
        {T::Terms, "en", "Text/Terms_en"},
        {T::PrivacyPolicy, "ja", "Text/PrivacyPolicy"},
        {T::PrivacyPolicy, "fr", "Text/PrivacyPolicy_en"},
        {T::OperationPolicy, "ja", "Text/OperationPolicy"},
        {T::OperationPolicy, "en", "Text/OperationPolicy_en"},
        {T::License, "ja", "Text/License"},
        {T::License, "en", "Text/License"},
        {static_cast<T>(7), "ja", "Text/"},
        {static_cast<T>(7), "en", "Text/_en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TextLoadController::TextPath(c.type, c.language), c.path);
    }
}

TEST(TextLoadFiles, ByDeviceLanguageAndEmptyWhenMissing) {
    Engine::ScopedRuntime runtime;
    FooterScreenTest::ResourceFolder res;
    res.Write("Text/Terms", "規約");
    res.Write("Text/Terms_en", "terms");
    res.Write("Text/License", "licences");
    Engine::Host::SetLanguage("en");
    EXPECT_EQ(TextLoadController::LoadText(T::Terms), "terms");
    EXPECT_EQ(TextLoadController::LoadText(T::License), "licences");
    // No privacy policy was written above, so a missing file must come back as an empty string.
    EXPECT_EQ(TextLoadController::LoadText(T::PrivacyPolicy), "");
    // Switching between loads shows that the language is looked up again on a later call.
    Engine::Host::SetLanguage("ja");
    EXPECT_EQ(TextLoadController::LoadText(T::Terms), "規約");
    EXPECT_EQ(TextLoadController::LoadText(T::License), "licences");
}

// The documents the game ships: all seven exist and say something.
TEST(TextLoadFiles, ShippedDocumentsArePresent) {
    Engine::ScopedRuntime runtime;
    Engine::Resources::SetRoot(std::filesystem::path(CATROAD_SOURCE_DIR) / "resources");
    for (const char* language : {"ja", "en"}) {
        Engine::Host::SetLanguage(language);
        // Eight loads for seven files, because the licence resolves to the same path in both
        // languages.
        for (T type : {T::Terms, T::PrivacyPolicy, T::OperationPolicy, T::License}) {
            SCOPED_TRACE(TextLoadController::TextPath(type, language));
            const std::string text = TextLoadController::LoadText(type);
            // A missing file would load as an empty string with no line breaks and fail here.
            EXPECT_GT(LineCount(text), 10u);
        }
    }
    Engine::Host::SetLanguage("en");
    const std::string licence = TextLoadController::LoadText(T::License);
    for (const char* component : {"SDL2", "Emscripten", "stb", "IPA", "nlohmann", "fmt"}) {
        SCOPED_TRACE(component);
        EXPECT_NE(licence.find(component), std::string::npos);
    }
}

}  // namespace
