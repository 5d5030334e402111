#pragma once
// Finds the mutable statics of C++ sources (function-local, at namespace scope, static data
// members, thread_local) and checks a folder's against an allowlist of "path name: why".
// Such a static outlives every runtime and carries state from one test or scene into the next.
// Plain string work, no std::regex: GCC 12 warns inside libstdc++'s regex compiler when the
// sanitizers are on (-Wmaybe-uninitialized), which -Werror turns into a broken build.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace StaticsScan {
namespace fs = std::filesystem;

struct Found {
    std::string name;
    int line;
};

// Comments, literals and preprocessor lines become blanks; newlines stay for line numbers.
inline std::string blankNonCode(const std::string& in) {
    std::string out = in;
    size_t i = 0, n = in.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool lineStart = true;
    while (i < n) {
        char c = in[i];
        if (lineStart && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {
            size_t e = i;
            while (e < n && !(in[e] == '\n' && in[e - 1] != '\\')) ++e;
            blank(i, e);
            i = e;
            continue;
        }
        lineStart = c == '\n';
        if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            size_t e = in.find('\n', i);
            if (e == std::string::npos) e = n;
            blank(i, e);
            i = e;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            size_t e = in.find("*/", i + 2);
            e = e == std::string::npos ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == 'R' && i + 1 < n && in[i + 1] == '"' &&
                   (i == 0 ||
                    !(std::isalnum(static_cast<unsigned char>(in[i - 1])) || in[i - 1] == '_'))) {
            size_t open = in.find('(', i);
            std::string delim = ")" + in.substr(i + 2, open - i - 2) + "\"";
            size_t e = in.find(delim, open);
            e = e == std::string::npos ? n : e + delim.size();
            blank(i + 1, e);
            i = e;
        } else if (c == '"' || c == '\'') {
            // A digit separator (1'000) is no literal.
            if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1]))) {
                ++i;
                continue;
            }
            size_t e = i + 1;
            while (e < n && in[e] != c) e += in[e] == '\\' ? 2 : 1;
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

inline bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where `word` stands on its own in `s` (not inside a longer name), from `from` on.
inline size_t findWord(const std::string& s, const std::string& word, size_t from = 0) {
    for (size_t at = s.find(word, from); at != std::string::npos; at = s.find(word, at + 1)) {
        const bool before = at == 0 || !isIdentifierChar(s[at - 1]);
        const bool after = at + word.size() >= s.size() || !isIdentifierChar(s[at + word.size()]);
        if (before && after) return at;
    }
    return std::string::npos;
}

inline bool hasWord(const std::string& s, const char* word) {
    return findWord(s, word) != std::string::npos;
}

inline bool startsWithWord(const std::string& s, const char* word) {
    return findWord(s, word) == 0;
}

inline bool startsWithTypeKey(const std::string& s) {
    for (const char* key : {"class", "struct", "union", "enum"})
        if (startsWithWord(s, key)) return true;
    return false;
}

inline bool hasTypeKey(const std::string& s) {
    for (const char* key : {"class", "struct", "union", "enum"})
        if (hasWord(s, key)) return true;
    return false;
}

inline std::string withoutTemplateArgs(const std::string& s) {
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '<') ++depth;
        if (depth == 0) out += c;
        if (c == '>' && depth > 0) --depth;
    }
    return out;
}

inline std::string trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\n"));
    s.erase(s.find_last_not_of(" \t\n") + 1);
    return s;
}

// Drops access labels and attributes in front of a declaration.
inline std::string stripLeading(std::string s) {
    for (bool again = true; again;) {
        s = trim(s);
        again = false;
        for (const char* label : {"public", "private", "protected"}) {
            if (!startsWithWord(s, label)) continue;
            const size_t colon = s.find_first_not_of(" \t\n", std::string(label).size());
            if (colon != std::string::npos && s[colon] == ':') {
                s.erase(0, colon + 1);
                again = true;
            }
        }
        if (s.rfind("[[", 0) == 0) {
            const size_t end = s.find("]]");
            s.erase(0, end == std::string::npos ? s.size() : end + 2);
            again = true;
        }
    }
    return s;
}

// The declaration part of `stmt` (before a top-level '='), or "" when it declares a function.
inline std::string variableDecl(const std::string& stmt) {
    std::string s = withoutTemplateArgs(stmt);
    size_t eq = std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == '=' && depth == 0 && (i + 1 >= s.size() || s[i + 1] != '=') &&
            (i == 0 || std::string("<>!=+-*/%&|^").find(s[i - 1]) == std::string::npos)) {
            eq = i;
            break;
        }
    }
    std::string decl = trim(s.substr(0, eq));
    size_t paren = decl.find('(');
    if (paren != std::string::npos) {
        // `T x(42)` and `T x("a")` make a variable; `T f()` and `T f(int)` declare a function.
        std::string inside = trim(decl.substr(paren + 1));
        bool literal =
            !inside.empty() &&
            (std::isdigit(static_cast<unsigned char>(inside[0])) || inside[0] == '"' ||
             inside[0] == '\'' || inside[0] == ' ' || hasWord(inside.substr(0, 5), "true") ||
             hasWord(inside.substr(0, 6), "false"));
        if (!literal || decl.find("operator") != std::string::npos) return "";
        decl = trim(decl.substr(0, paren));
    }
    return decl;
}

inline bool isConst(const std::string& decl) {
    if (hasWord(decl, "constexpr")) return true;
    size_t last = std::string::npos;
    for (size_t at = findWord(decl, "const"); at != std::string::npos;
         at = findWord(decl, "const", at + 1))
        last = at;
    if (last == std::string::npos) return false;
    const std::string rest = decl.substr(last + 5);
    // `const T* p` points at constant data but is itself mutable.
    return rest.find('*') == std::string::npos;
}

inline std::string lastIdentifier(const std::string& decl) {
    std::string d = decl;
    size_t bracket = d.find('[');
    if (bracket != std::string::npos) d = d.substr(0, bracket);
    std::string name, current;
    for (char c : d + " ") {
        if (isIdentifierChar(c)) {
            current += c;
        } else {
            if (!current.empty() && !std::isdigit(static_cast<unsigned char>(current[0])))
                name = current;
            current.clear();
        }
    }
    return name;
}

enum class Scope { Namespace, Class, Block };

// Every mutable static in one source text.
inline std::vector<Found> mutableStatics(const std::string& source) {
    const std::string code = blankNonCode(source);
    std::vector<Found> found;
    std::vector<Scope> scopes{Scope::Namespace};
    std::string stmt;
    int line = 1, stmtLine = 1;

    // A declaration that holds state beyond one object or one call, if `text` is one.
    auto consider = [&](const std::string& raw, bool opensBrace) {
        std::string text = stripLeading(raw);
        // What follows a nested body, as in `f([] { ... }, x);`, is no declaration.
        if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
            return;
        Scope scope = scopes.back();
        bool isStatic = hasWord(text, "static"), isThreadLocal = hasWord(text, "thread_local");
        if (scope == Scope::Block && !(text.rfind("static", 0) == 0 || isThreadLocal)) return;
        if (scope == Scope::Class && !(isStatic || isThreadLocal)) return;
        if (scope == Scope::Namespace) {
            for (const char* skip : {"using", "typedef", "template", "friend", "static_assert",
                                     "extern", "namespace", "return"})
                if (text.rfind(skip, 0) == 0) return;
        }
        if (!opensBrace && startsWithTypeKey(text)) return;
        std::string decl = variableDecl(text);
        if (decl.empty() || isConst(decl)) return;
        std::string name = lastIdentifier(decl);
        if (!name.empty() && name != "static" && name != "thread_local")
            found.push_back({name, stmtLine});
    };

    for (char c : code) {
        if (c == '\n') ++line;
        if (c != ';' && c != '{' && c != '}') {
            if (trim(stmt).empty() && c != ' ' && c != '\t' && c != '\n') stmtLine = line;
            stmt += c;
            continue;
        }
        if (c == ';') {
            consider(stmt, false);
        } else if (c == '{') {
            std::string head = stripLeading(stmt);
            Scope scope = scopes.back();
            Scope opened = Scope::Block;
            bool typeHead = hasTypeKey(withoutTemplateArgs(head)) &&
                            withoutTemplateArgs(head).find('(') == std::string::npos;
            if (hasWord(head, "namespace") || head == "extern") {
                opened = Scope::Namespace;
            } else if (typeHead && scope != Scope::Block) {
                opened = Scope::Class;
            } else if (typeHead && head.rfind("static", 0) != 0) {
                opened = Scope::Class;  // a local type: its members are no statics of ours
            } else if (!head.empty()) {
                consider(head, true);  // `T x{...}` opens an initializer, not a scope
            }
            scopes.push_back(opened);
        } else if (scopes.size() > 1) {
            scopes.pop_back();
        }
        stmt.clear();
    }
    return found;
}

// "path name" -> reason, from the allowlist; a line without a reason is an error.
inline std::map<std::string, std::string> readAllowlist(const fs::path& file,
                                                        std::vector<std::string>& errors) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    if (!in) errors.push_back("cannot read " + file.string());
    std::string line;
    while (std::getline(in, line)) {
        if (trim(line).empty() || line[0] == '#') continue;
        // "path name: reason", the reason not empty.
        const size_t space = line.find(' ');
        const size_t colon = space == std::string::npos ? space : line.find(": ", space + 1);
        const std::string path = line.substr(0, space);
        const std::string name =
            colon == std::string::npos ? "" : line.substr(space + 1, colon - space - 1);
        const std::string reason = colon == std::string::npos ? "" : trim(line.substr(colon + 2));
        if (path.empty() || name.empty() || name.find(' ') != std::string::npos || reason.empty()) {
            errors.push_back("allowlist line without \"path name: reason\": " + line);
            continue;
        }
        out[path + " " + name] = reason;
    }
    return out;
}

// Scans `folder` under `root` (sources under the `skip` folders aside) against the allowlist
// `allowlistFile`; returns what is wrong, one line each. `allowed` gets the allowlist.
inline std::vector<std::string> Check(const fs::path& root, const std::string& folder,
                                      const std::string& allowlistFile,
                                      const std::vector<std::string>& skip,
                                      std::map<std::string, std::string>& allowed) {
    std::vector<std::string> errors;
    allowed = readAllowlist(root / allowlistFile, errors);
    std::set<std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (std::any_of(skip.begin(), skip.end(),
                        [&rel](const std::string& folder) { return rel.rfind(folder, 0) == 0; }))
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const Found& f : mutableStatics(text.str())) {
            const std::string key = rel + " " + f.name;
            seen.insert(key);
            if (!allowed.count(key))
                errors.push_back(rel + ":" + std::to_string(f.line) + ": mutable static '" +
                                 f.name +
                                 "' (keep it in the runtime, or allowlist it with the reason)");
        }
    }
    for (const auto& [key, reason] : allowed)
        if (!seen.count(key)) errors.push_back("allowlisted but gone: " + key);
    return errors;
}

inline std::string Lines(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all;
}

}  // namespace StaticsScan
