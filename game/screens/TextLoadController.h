#pragma once
// The legal documents (terms of use, privacy policy, basic policy, licences) as text
// resources under "Text/", in the device language, and the rule that pages a document
// into a list of text blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Text;
}

namespace GameScene {

class TextLoadController {
  public:
    enum class TextType : int32_t {
        PrivacyPolicy = 0,
        Terms = 1,
        License = 2,
        OperationPolicy = 3
    };

    static constexpr std::string_view TEXT_FOLDER = "Text/";
    static constexpr std::string_view ENGLISH_SUFFIX = "_en";
    static constexpr std::string_view JAPANESE_LANGUAGE = "ja";
    // A block is closed once it holds more than this many characters.
    static constexpr size_t BLOCK_CHAR_LIMIT = 10000;

    TextLoadController() = delete;

    // The document's text for the device language; empty when the resource is missing.
    static std::string LoadText(TextType tType);
    // The resource path LoadText reads for a device language ("ja", "en" ...).
    static std::string TextPath(TextType tType, std::string_view language);

    // Pages `document` into `blocks` in order: each block takes whole lines until it holds
    // more than BLOCK_CHAR_LIMIT characters; a block left empty or blank is hidden, text
    // beyond the last block is dropped. Null entries are skipped.
    static void PageDocument(std::string_view document, const std::vector<Engine::Text*>& blocks);
};

}  // namespace GameScene
