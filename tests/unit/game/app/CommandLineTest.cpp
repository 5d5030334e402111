/*
 * Feeds argument lists to ParseCommandLine and checks the options it fills in, the error text it
 * returns and the text of the help. The lists hold only options and their values, since parse()
 * puts the program name in front. An empty error stands for success, so the accepting tests assert
 * it before they read any option. Refusals are matched by a fragment of the message, which leaves
 * the wording around it free to change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/app/CommandLine.h"

namespace {

// Takes the list by value, so putting the program name at index 0 leaves the caller's table as it
// was. The pointer array dies when this returns, so the result must not hold on to it; the strings
// themselves are literals and live on.
CommandLineResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "catroad");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsTheSimulatorOptions) {
    // A lone "-" counts as the value of --script although it starts like an option, and the number
    // in --pref may be negative.
    auto r = parse({"--headless",
                    "--data-dir",
                    "d",
                    "--seed",
                    "7",
                    "--script",
                    "-",
                    "--trace",
                    "t.jsonl",
                    "--seconds",
                    "2.5",
                    "--autoplay",
                    "perfect",
                    "--lang",
                    "ja",
                    "--country",
                    "JP",
                    "--offline",
                    "--ads",
                    "watch",
                    "--remote-config",
                    "rc.json",
                    "--pref",
                    "userNowStageNo=12",
                    "--pref",
                    "userHaveCoinNum=-3",
                    "--log-level",
                    "info",
                    "--resources",
                    "res"});
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.autoplay, "perfect");
    EXPECT_EQ(o.country, "JP");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.ads, "watch");
    // --pref adds up instead of replacing, and the pairs keep the order given. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[0].first, "userNowStageNo");
    EXPECT_EQ(o.prefs[0].second, 12);
    EXPECT_EQ(o.prefs[1].second, -3);
    EXPECT_EQ(o.logLevel, "info");
}

TEST(CommandLine, ScreenshotsComeInPairs) {
    // Each --at belongs to the --screenshot before it, so the second pair must come out as b.png
    // at 2.5 and not mix with the first.
    auto r = parse({"--screenshot", "a.png", "--at", "1", "--screenshot", "b.png", "--at", "2.5"});
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.screenshots.size(), 2u);
    EXPECT_EQ(r.options.screenshots[1].first, "b.png");
    EXPECT_DOUBLE_EQ(r.options.screenshots[1].second, 2.5);
}

TEST(CommandLine, ErrorsNameTheOption) {
    // A fragment that quotes the value also checks that the message repeats what was typed. The
    // table covers missing values, values out of range (99999999999 is above the 32-bit limit of
    // 2147483647), malformed keys, and options that clash or lack their partner.
    struct Case {
        std::vector<const char*> args;
        const char* fragment;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed: '-1'"},
        {{"--seconds", "0"}, "--seconds: '0'"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--autoplay", "best"}, "--autoplay: 'best' is not one of perfect|hit|miss|random"},
        {{"--ads", "always"}, "--ads: 'always'"},
        {{"--pref", "userHaveCoinNum"}, "--pref: 'userHaveCoinNum' is not KEY=INTEGER"},
        {{"--pref", "a=99999999999"}, "--pref"},
        {{"--pref", "../x=1"}, "--pref"},
        {{"--log-level", "debug"}, "--log-level"},
        {{"--country", "JPN"}, "--country"},
        {{"--at", "1"}, "--at: '1' has no --screenshot"},
        {{"--screenshot", "a.png"}, "needs --at"},
        {{"--headless", "--screenshot", "a.png", "--at", "1"}, "only in the window"},
        {{"--size", "10x10"}, "--size"},
        {{"--record", "-"}, "--record: '-' is not a file"},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay", "r.replay", "--seed", "3"}, "--seed cannot be given with it"},
        {{"--replay", "r.replay", "--script", "s.txt"}, "--script cannot be given with it"},
        {{"--replay", "r.replay", "--record", "b.replay"}, "--record cannot be given with it"},
        {{"--replay", "r.replay", "--offline"}, "--offline cannot be given with it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        auto r = parse(c.args);
        // An argument list wrongly accepted fails here too: its error is empty, and no fragment is
        // found in an empty string.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    std::string help = CommandLineHelp();
    for (const char* opt :
         {"--headless", "--data-dir", "--seed", "--script", "--trace", "--seconds", "--autoplay",
          "--lang", "--country", "--offline", "--ads", "--remote-config", "--pref", "--log-level",
          "--resources", "--screenshot", "--at", "--record", "--replay"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, HelpSaysWhereTheLastRunIsKept) {
    const std::string help = CommandLineHelp();
    for (const char* file :
         {"last-run.replay", "last-run.log", "last-run.1.replay", "last-run.1.log"})
        EXPECT_NE(help.find(file), std::string::npos) << file;
}

TEST(CommandLine, AReplayIsHeadlessAndTakesOnlyWhereItsOutputGoes) {
    auto r = parse({"--replay", "r.replay", "--trace", "t.jsonl", "--data-dir", "d"});
    ASSERT_EQ(r.error, "");
    // No --headless was passed; --replay alone turns it on. --trace and --data-dir are accepted
    // beside it, while --seed, --script, --record and --offline are refused in the error table
    // above.
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.replayPath, "r.replay");
    EXPECT_EQ(r.options.tracePath, "t.jsonl");
}

}  // namespace
