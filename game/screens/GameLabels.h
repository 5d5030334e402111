#pragma once
// The labels the game itself chose (button captions, titles, hints), in the player's
// language: one table, "Text/GameLabels", of key, English and Japanese columns, the column
// chosen by the system language as the legal documents are. The table is read once per
// Engine::Runtime.
#include <map>
#include <string>
#include <string_view>

namespace GameScene {

class GameLabels {
  public:
    static constexpr std::string_view TABLE_PATH = "Text/GameLabels";

    struct Row {
        std::string en, ja;
    };
    using Table = std::map<std::string, Row, std::less<>>;

    // The label of `key` for the system language. A key the table lacks (or a missing
    // table) logs an error once and shows the key itself, so the fault is seen, not hidden.
    static const std::string& Get(std::string_view key);

    // Lines of "key<TAB>English<TAB>Japanese"; blank lines and "#" comments are skipped.
    // False with the line number in `error` for a line without three non-empty columns or a
    // key given twice.
    static bool Parse(std::string_view text, Table& out, std::string& error);
};

}  // namespace GameScene
