/*
 * Feeds short script texts to ParseScript and checks what comes back: a list of commands, or one
 * error with its line. The verbs allowed come from the ScriptSyntax given with each call, which
 * knows wait, press, net and others from the start and takes more through AddVerb. No command is
 * carried out here.
 */
#include <gtest/gtest.h>

#include "engine/platform/headless/Script.h"

using namespace Engine;

namespace {

ScriptSyntax syntaxWithAppVerbs() {
    ScriptSyntax s;
    // A Choice verb takes one word from its list and no other, so "ads nofill" parses while "ads
    // sometimes" is refused.
    s.AddVerb({"ads", ScriptSyntax::Arg::Choice, {"fill", "nofill"}});
    return s;
}

TEST(ScriptParser, ReadsCommandsCommentsAndBlankLines) {
    auto r = ParseScript(
        "# start\nwait 1.5\n\n  press  # finger down\nhold 0.25\ntap BtAgree\n"
        "net offline\nads nofill\nquit",
        syntaxWithAppVerbs());
    ASSERT_FALSE(r.error) << r.error->Text();
    ASSERT_EQ(r.commands.size(), 7u);
    EXPECT_EQ(r.commands[0].verb, "wait");
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 1.5);
    EXPECT_EQ(r.commands[1].verb, "press");
    EXPECT_EQ(r.commands[1].line, 4);
    EXPECT_DOUBLE_EQ(r.commands[2].seconds, 0.25);
    EXPECT_EQ(r.commands[3].word, "BtAgree");
    EXPECT_EQ(r.commands[4].word, "offline");
    EXPECT_EQ(r.commands[5].word, "nofill");
    EXPECT_EQ(r.commands[6].verb, "quit");
}

TEST(ScriptParser, FirstBadLineIsTheErrorWithItsNumber) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"jump", 1, "unknown command 'jump'"},
        {"wait 1\nwait", 2, "one argument"},
        {"wait -1", 1, "not a number"},
        {"wait 1s", 1, "not a number"},
        {"wait nan", 1, "not a number"},
        {"press now", 1, "no argument"},
        {"tap", 1, "one argument"},
        {"net maybe", 1, "does not take 'maybe'"},
        {"ads\n", 1, "one argument"},
        {"wait 1\n\n# ok\nads sometimes\nfoo", 4, "does not take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = ParseScript(c.text, syntaxWithAppVerbs());
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, c.line);
        EXPECT_NE(r.error->message.find(c.fragment), std::string::npos) << r.error->message;
        EXPECT_EQ(r.error->Text().rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

// The carriage return must not stick to the last word: "1\r" would be no more a number than "1s"
// is.
TEST(ScriptParser, WindowsLineEndingsAndTrailingNewline) {
    auto r = ParseScript("wait 1\r\nrelease\r\n", ScriptSyntax{});
    ASSERT_FALSE(r.error) << r.error->Text();
    EXPECT_EQ(r.commands.size(), 2u);
}

}  // namespace
