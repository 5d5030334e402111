/*
 * Finds the text resource of a legal document for the device language and spreads it over a list
 * of UI text blocks. LoadText builds the path with TextPath and turns a missing resource into an
 * empty string. PageDocument then draws lines from one LineReader shared by the blocks, so each
 * block continues where the one before it stopped.
 */
#include "game/screens/TextLoadController.h"

#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"

namespace GameScene {

namespace {

const char* documentName(TextLoadController::TextType tType) {
    switch (tType) {
        case TextLoadController::TextType::PrivacyPolicy:
            return "PrivacyPolicy";
        case TextLoadController::TextType::Terms:
            return "Terms";
        case TextLoadController::TextType::License:
            return "License";
        case TextLoadController::TextType::OperationPolicy:
            return "OperationPolicy";
    }
    return "";
}

// Reads a document line by line; a line ends at CR, LF or CR LF.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text(text) {}
    // Returns false at the end of the text. "a\r\n\r\nb" gives "a", "" and "b", and a line break
    // at the very end adds no extra empty line. The line is a view into the text, which must stay
    // alive while it is used.
    bool Next(std::string_view& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            line = text.substr(pos);
            pos = text.size();
            return true;
        }
        line = text.substr(pos, end - pos);
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        return true;
    }

  private:
    std::string_view text;
    size_t pos = 0;
};

// Characters, not bytes: a Japanese document holds as much per block as an English one.
size_t charCount(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "あ", three bytes long,
    // counts as one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Blank means nothing but ASCII white space, no-break spaces and ideographic spaces.
bool isBlank(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            ++i;
        } else if (s.substr(i, 2) == "\xC2\xA0") {
            i += 2;
        } else if (s.substr(i, 3) == "\xE3\x80\x80") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TextLoadController::TextPath(TextType tType, std::string_view language) {
    std::string path(TEXT_FOLDER);
    path += documentName(tType);
    // The licence text has a single resource for all languages. Terms gives "Text/Terms" for "ja"
    // and "Text/Terms_en" for any other language.
    if (tType != TextType::License && language != JAPANESE_LANGUAGE) path += ENGLISH_SUFFIX;
    return path;
}

std::string TextLoadController::LoadText(TextType tType) {
    const std::string path = TextPath(tType, Engine::Host::SystemLanguage());
    std::optional<std::string> text = Engine::Resources::LoadText(path);
    return text ? std::move(*text) : std::string();
}

void TextLoadController::PageDocument(std::string_view document,
                                      const std::vector<Engine::Text*>& blocks) {
    LineReader reader(document);
    std::string buffer;
    std::string_view line;
    for (Engine::Text* block : blocks) {
        if (!block) continue;
        // Blocks are emptied before they are filled, so a shorter document leaves no old text
        // behind and an empty one hides them all.
        block->SetText("");
        block->GetGameObject().SetActive(false);
        buffer.clear();
        size_t chars = 0;
        // The limit is tested before a line is read, so lines stay whole and a block may exceed
        // it: at 9990 characters a line of 50 is still taken, giving 10041 with its line break.
        while (chars <= BLOCK_CHAR_LIMIT && reader.Next(line)) {
            buffer += line;
            buffer += '\n';
            chars += charCount(line) + 1;
        }
        if (!isBlank(buffer)) {
            block->SetText(buffer);
            block->GetGameObject().SetActive(true);
        }
    }
}

}  // namespace GameScene
