/*
 * Builds the title and text shown when the game cannot start, in Japanese for the code "ja" and in
 * English for any other code, an empty one included.
 */
#include "game/app/StartMessages.h"

#include <fmt/format.h>

StartMessage StartMessages::AlreadyRunning(std::string_view language,
                                           const std::filesystem::path& folder) {
    // The match is exact, so "JA" or "ja-JP" gets the English text.
    if (language == "ja")
        return {"catroad", fmt::format("catroad はすでにこのデータフォルダで起動しています: {}",
                                       folder.string())};
    return {"catroad",
            fmt::format("catroad is already running with this data folder: {}", folder.string())};
}

StartMessage StartMessages::OpenInAnotherTab(std::string_view language) {
    if (language == "ja")
        return {"catroad",
                "catroad はほかのタブかウィンドウで開いています。そちらで遊ぶか、そちらを閉じて"
                "からこのページを読み込み直してください。"};
    return {"catroad",
            "catroad is already open in another tab or window. Play there, or close it and "
            "reload this page."};
}
