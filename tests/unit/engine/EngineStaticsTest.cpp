// The engine keeps its state in the runtime. A mutable static (function-local, at namespace
// scope, a static data member, thread_local) outlives every runtime and leaks state from one
// test or scene into the next, so each one left in engine/ must be on the allowlist with why.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/StaticsScan.h"

namespace {

using StaticsScan::Found;
using StaticsScan::mutableStatics;

// Each small source goes through the scanner, and the names it reports are compared as one ordered
// list. Names come in source order because a static is reported at the ';' or '{' that ends its
// declaration.
TEST(EngineStatics, ScanFindsEveryMutableStaticAndNothingElse) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> expected;
    };
    // A declaration with parentheses is a variable only if a literal follows the '(':
    // `g(20261223u)` is reported, `Instance()` and `f(int a)` are taken for functions. `const
    // char* name` is mutable because a '*' follows its last const; in `const char* const C` none
    // does, so it is a constant.
    const Case cases[] = {
        {"function-local", "int& f() { static int n; return n; }", {"n"}},
        {"function-local with parenthesised value",
         "std::mt19937_64& g() { static std::mt19937_64 g(20261223u); return g; }",
         {"g"}},
        {"function-local behind a pointer that is never freed",
         "Pool& p() { static Pool* p = new Pool(); return *p; }",
         {"p"}},
        {"function-local braced", "void f() { if (x) { static State s{}; use(s); } }", {"s"}},
        {"namespace scope",
         "namespace E { namespace { unsigned long orderVersion = 0; } }",
         {"orderVersion"}},
        {"namespace scope, static and braced",
         "static std::atomic<bool> on{false};\nstd::vector<int> list;",
         {"on", "list"}},
        {"a static data member",
         "struct S { static int counter; inline static T* last = nullptr; };",
         {"counter", "last"}},
        {"behind an access label",
         "class C {\n  public:\n    static int shared;\n  private:\n    static C* last;\n    int "
         "own;\n};",
         {"shared", "last"}},
        {"thread_local", "void f() { thread_local int depth = 0; }", {"depth"}},
        {"a pointer to constant data is mutable", "static const char* name = \"a\";", {"name"}},
        {"constants",
         "constexpr int A = 1; const int B = 2; static const char* const C = \"c\";"
         "void f() { static constexpr int D = 4; static const std::string E = \"e\"; }",
         {}},
        {"declarations and definitions of functions",
         "struct T { static T& Instance(); static void Reset() { n = 0; } static int f(int a); };"
         "static float wrap(float d) { return d; } int g();",
         {}},
        {"members, locals, types and aliases",
         "struct P { int x = 0; std::vector<int> v{1, 2}; };\n"
         "void f() { int n = 0; auto g = [] { return 1; }; }\n"
         "using Fn = void (*)(); enum class K { A, B }; namespace fs = std::filesystem;",
         {}},
        {"comments and strings say nothing",
         "// static int a;\n/* static int b; */ const char* const t = \"static int c;\";",
         {}},
        {"a lambda body at namespace scope",
         "const bool once = (Install([] { static int calls; ++calls; }), true);",
         {"calls"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (const Found& f : mutableStatics(c.source)) names.push_back(f.name);
        // With an empty expected list, a single false report fails the case, so the {} rows guard
        // against over-reporting.
        EXPECT_EQ(names, c.expected);
    }
}

TEST(EngineStatics, ScanGivesTheLineOfEachStatic) {
    std::vector<Found> f =
        mutableStatics("namespace {\n\nint a;\n}\nvoid g() {\n  static\n  int b;\n}\n");
    // A fatal check, since the lines below index both entries.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].line, 3);
    EXPECT_EQ(f[1].line, 6);
}

TEST(EngineStatics, OnlyTheAllowlistedOnesRemain) {
    std::map<std::string, std::string> allowed;
    // The windowed back ends live with their native libraries' own globals; the rest is ours.
    const std::vector<std::string> errors = StaticsScan::Check(
        CATROAD_SOURCE_DIR, "engine", "tests/layers/engine_statics.txt",
        {"engine/platform/sdl/", "engine/platform/web/", "engine/platform/windowed/"}, allowed);
    // Caps the list itself: a fourth entry fails here even when it has a reason and matches a real
    // static.
    EXPECT_LE(allowed.size(), 3u) << "the engine keeps its state in the runtime";
    // Also fails on an unreadable allowlist, a line without a reason, and an entry whose static no
    // longer exists, so an entry must go together with its static.
    EXPECT_TRUE(errors.empty()) << StaticsScan::Lines(errors);
}

}  // namespace
