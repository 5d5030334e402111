/*
 * Looks up a caption by key and returns the column for the current system language. The first Get
 * loads and parses the table into a Loaded record kept by the runtime, and later calls read from
 * that record. Keys that are not found go into a second map there, which both limits the logging
 * and owns the returned text.
 */
#include "game/screens/GameLabels.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "game/screens/TextLoadController.h"

namespace GameScene {
namespace {

struct Loaded {
    bool done = false;
    GameLabels::Table table;
    std::map<std::string, std::string, std::less<>> missing;  // key shown for itself
};

// Read once per runtime.
Loaded& loaded() {
    return Engine::Runtime::Current().Get<Loaded>();
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

const GameLabels::Table& table() {
    Loaded& l = loaded();
    if (l.done) return l.table;
    // Set before loading, so a missing or faulty table is logged once and not read again at each
    // lookup.
    l.done = true;
    std::optional<std::string> text = Engine::Resources::LoadText(GameLabels::TABLE_PATH);
    std::string error;
    if (!text)
        Engine::Log::ErrorF("labels: {} not found", GameLabels::TABLE_PATH);
    else if (!GameLabels::Parse(*text, l.table, error))
        Engine::Log::ErrorF("labels: {}:{}", GameLabels::TABLE_PATH, error);
    return l.table;
}

}  // namespace

// Rows read before a bad line stay in `out` even when this returns false, so their labels still
// work while later keys fall back to themselves.
bool GameLabels::Parse(std::string_view text, Table& out, std::string& error) {
    out.clear();
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimEnd(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        const size_t a = line.find('\t');
        const size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        // Exactly two tabs are required, with text before, between and after them:
        // "play<TAB>Play<TAB>x" gives a = 4 and b = 9. Trimming removes spaces but not tabs, so a
        // third column of spaces alone is caught by the last test.
        if (b == std::string_view::npos || line.find('\t', b + 1) != std::string_view::npos ||
            a == 0 || b == a + 1 || b + 1 == line.size()) {
            error = std::to_string(lineNo) + ": expected key, English and Japanese between tabs";
            return false;
        }
        std::string key(line.substr(0, a));
        if (out.count(key)) {
            error = std::to_string(lineNo) + ": " + key + " is given twice";
            return false;
        }
        out[key] = {std::string(line.substr(a + 1, b - a - 1)), std::string(line.substr(b + 1))};
    }
    return true;
}

const std::string& GameLabels::Get(std::string_view key) {
    const Table& t = table();
    if (auto it = t.find(key); it != t.end()) {
        // The language is asked at each call, so a change of language needs no second read of the
        // table.
        const bool ja = Engine::Host::SystemLanguage() == TextLoadController::JAPANESE_LANGUAGE;
        return ja ? it->second.ja : it->second.en;
    }
    auto& missing = loaded().missing;
    if (auto it = missing.find(key); it != missing.end()) return it->second;
    Engine::Log::ErrorF("labels: no label {} in {}", key, TABLE_PATH);
    // Map nodes do not move, so references returned earlier stay valid when more missing keys are
    // added.
    return missing.emplace(std::string(key), std::string(key)).first->second;
}

}  // namespace GameScene
