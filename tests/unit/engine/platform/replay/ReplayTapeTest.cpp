// The replay file as outside input: a whole record reads back field for field, and every
// kind of damage is refused with the line it is on.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/replay/ReplayTape.h"

namespace {

using Engine::ParseReplay;
using Engine::ReplayAction;

const std::string HEADER =
    R"({"catroad-replay":1,"seed":18446744073709551615,"interactive":true,"screen":[540,960,96],"options":{"lang":"ja"}})"
    "\n";

// The entries are in the order a run produces them. Those with "f":0 come before the first frame;
// a "dt" line opens a frame, and the entries after it carry that frame's number, the script's
// "step" ones ahead of the back end's "pump" ones. The "end" line closes the record with the frame
// count and the number of network questions.
TEST(ReplayTape, ReadsEveryKindOfEntry) {
    const std::string text = HEADER +
                             R"({"f":0,"at":"pump","in":"move","x":270,"y":480.5}
{"f":1,"dt":0.0222222228}
{"f":1,"net":"local-area","ask":0}
{"f":1,"done":2}
{"f":1,"at":"step","tap":"BtAgree"}
{"f":1,"at":"step","cmd":"ads","word":"watch"}
{"f":1,"at":"step","in":"down","x":1,"y":2}
{"f":1,"at":"pump","in":"key","key":"escape","down":true}
{"f":1,"at":"pump","overlay":"close"}
{"f":1,"at":"pump","screen":[1080,1920,320]}
{"f":2,"dt":0.25}
{"f":2,"net":"offline","ask":5}
{"f":2,"at":"pump","in":"scroll","by":-1.5}
{"end":2,"asks":9}
)";
    const Engine::ParsedReplay p = ParseReplay(text);
    ASSERT_TRUE(p.tape) << p.error;
    const Engine::ReplayTape& t = *p.tape;
    EXPECT_EQ(t.seed, 18446744073709551615u);
    EXPECT_TRUE(t.interactive);
    EXPECT_EQ(t.screen, (Engine::ReplayScreen{540, 960, 96}));
    EXPECT_EQ(t.options.value("lang", ""), "ja");
    // Frames have no list of their own: steps[0] is the "dt" of frame 1 and steps[1] that of frame
    // 2.
    ASSERT_EQ(t.steps.size(), 2u);
    // Nine significant digits are enough to name one float exactly, so equality is right here and
    // a tolerance would hide a loss.
    EXPECT_EQ(t.steps[0], 0.0222222228f);  // the float the recorder wrote, bit for bit
    EXPECT_EQ(t.steps[1], 0.25f);
    ASSERT_EQ(t.completions.size(), 1u);
    // A pair of frame and count: two completions ran in frame 1.
    EXPECT_EQ(t.completions[0], (std::pair<int64_t, size_t>{1, 2}));
    ASSERT_EQ(t.network.size(), 2u);
    EXPECT_EQ(t.network[1].ask, 5);
    EXPECT_EQ(t.network[1].answer, Engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.asks, 9);

    // Of the fourteen entries, two are steps, two network changes, one a completion count and one
    // the end. The other eight are actions and share one list.
    ASSERT_EQ(t.actions.size(), 8u);
    using K = ReplayAction::Kind;
    using P = ReplayAction::Phase;
    // The actions must keep the order of the file, since the replay plays them in turn. Both
    // phases occur with frame 1, so the frame number alone would not tell when an action is due.
    const struct {
        K kind;
        P phase;
        int64_t frame;
    } want[] = {{K::Move, P::Pump, 0},   {K::Tap, P::Step, 1},   {K::Command, P::Step, 1},
                {K::Down, P::Step, 1},   {K::Key, P::Pump, 1},   {K::Overlay, P::Pump, 1},
                {K::Screen, P::Pump, 1}, {K::Scroll, P::Pump, 2}};
    // The index in the trace tells which entry of the table differs.
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.actions[i].kind, want[i].kind);
        EXPECT_EQ(t.actions[i].phase, want[i].phase);
        EXPECT_EQ(t.actions[i].frame, want[i].frame);
    }
    EXPECT_EQ(t.actions[0].position.y, 480.5f);
    EXPECT_EQ(t.actions[1].name, "BtAgree");
    EXPECT_EQ(t.actions[2].name, "ads");
    EXPECT_EQ(t.actions[2].word, "watch");
    EXPECT_EQ(t.actions[4].key, Engine::Key::Escape);
    EXPECT_TRUE(t.actions[4].down);
    EXPECT_EQ(t.actions[5].name, "close");
    EXPECT_EQ(t.actions[6].screen, (Engine::ReplayScreen{1080, 1920, 320}));
    EXPECT_EQ(t.actions[7].amount, -1.5f);
}

TEST(ReplayTape, ACutRecordStillReadsButSaysItHasNoEnd) {
    const Engine::ParsedReplay p = ParseReplay(HEADER + "{\"f\":1,\"dt\":0.02}\n{\"f\":2,\"dt\"");
    // The half-written last line is damage, not silently dropped.
    EXPECT_FALSE(p.tape);
    EXPECT_EQ(p.error.rfind("line 3:", 0), 0u) << p.error;

    // Cut between two lines, the record has no damage to find. The missing "end" line shows only
    // as ended being false, so a caller that needs a complete record must look at that flag.
    const Engine::ParsedReplay whole = ParseReplay(HEADER + "{\"f\":1,\"dt\":0.02}\n");
    ASSERT_TRUE(whole.tape) << whole.error;
    EXPECT_FALSE(whole.tape->ended);
    EXPECT_EQ(whole.tape->steps.size(), 1u);
}

TEST(ReplayTape, DamageIsRefusedWithItsLine) {
    const std::string dt1 = "{\"f\":1,\"dt\":0.02}\n";
    // Some cases hang on detail. The binary text is built with its length, since its leading zero
    // byte would otherwise end it and leave an empty file. After the header the frame count is 0,
    // so the first "dt" must be for frame 1: 2 skips one. In "fewer asks than recorded", a change
    // at question 3 means at least four questions were asked, counting from 0, so a total of 2
    // contradicts it. "a step after the back end's turn" fails because a "pump" entry ends the
    // script's turn for that frame.
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // the start of the message
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"blank lines only", "\n\n\r\n", "the file is empty"},
        {"not JSON", "hello\n", "line 1: not a JSON object"},
        {"binary", std::string("\x00\xff\xfe{", 4), "line 1: not a JSON object"},
        {"a JSON array", "[1,2]\n", "line 1: not a JSON object"},
        {"another file", "{\"ev\":\"state\"}\n", "line 1: this is not a catroad replay"},
        {"a later format", "{\"catroad-replay\":2}\n", "line 1: replay format 2 is not"},
        {"no seed",
         R"({"catroad-replay":1,"interactive":false,"screen":[1,1,1]})"
         "\n",
         "line 1: \"seed\" is missing"},
        {"negative seed",
         R"({"catroad-replay":1,"seed":-4,"interactive":false,"screen":[1,1,1]})"
         "\n",
         "line 1: \"seed\" is not"},
        {"bad screen",
         R"({"catroad-replay":1,"seed":1,"interactive":false,"screen":[0,1,1]})"
         "\n",
         "line 1: \"screen\" is out of range"},
        {"frames skip", HEADER + "{\"f\":2,\"dt\":0.02}\n", "line 2: frame 2 follows frame 0"},
        {"frames repeat", HEADER + dt1 + dt1, "line 3: frame 1 follows frame 1"},
        {"a step too long", HEADER + "{\"f\":1,\"dt\":9}\n", "line 2: \"dt\" is out of range"},
        {"a step not a number", HEADER + "{\"f\":1,\"dt\":\"x\"}\n", "line 2: \"dt\" is not a"},
        {"an entry of a later frame", HEADER + dt1 + "{\"f\":5,\"done\":1}\n",
         "line 3: \"f\" is 5 after frame 1"},
        {"a completion before any frame", HEADER + "{\"f\":0,\"done\":1}\n",
         "line 2: a completion before the first frame"},
        {"two counts for a frame", HEADER + dt1 + "{\"f\":1,\"done\":1}\n{\"f\":1,\"done\":1}\n",
         "line 4: frame 1 has two"},
        {"no completions counted", HEADER + dt1 + "{\"f\":1,\"done\":0}\n",
         "line 3: \"done\" is out of range"},
        {"network out of order",
         HEADER + dt1 + "{\"f\":1,\"net\":\"offline\",\"ask\":3}\n" +
             "{\"f\":1,\"net\":\"carrier\",\"ask\":3}\n",
         "line 4: network changes go by question"},
        {"an unknown network", HEADER + dt1 + "{\"f\":1,\"net\":\"wifi\",\"ask\":0}\n",
         "line 3: \"wifi\" is not a network state"},
        {"no phase", HEADER + dt1 + "{\"f\":1,\"tap\":\"BtYes\"}\n", "line 3: \"at\" is missing"},
        {"a script's step before the first frame",
         HEADER + "{\"f\":0,\"at\":\"step\",\"tap\":\"BtYes\"}\n", "line 2: the script's turn"},
        {"a step after the back end's turn",
         HEADER + dt1 + "{\"f\":1,\"at\":\"pump\",\"in\":\"move\",\"x\":1,\"y\":1}\n" +
             "{\"f\":1,\"at\":\"step\",\"tap\":\"BtYes\"}\n",
         "line 4: the script's turn"},
        {"a name with a space", HEADER + dt1 + "{\"f\":1,\"at\":\"step\",\"tap\":\"Bt Yes\"}\n",
         "line 3: \"tap\" is not a name"},
        {"an unknown key",
         HEADER + dt1 + "{\"f\":1,\"at\":\"pump\",\"in\":\"key\",\"key\":\"q\",\"down\":true}\n",
         "line 3: \"q\" is not a key"},
        {"a far-off position",
         HEADER + dt1 + "{\"f\":1,\"at\":\"pump\",\"in\":\"down\",\"x\":1e300,\"y\":0}\n",
         "line 3: \"x\" is out of range"},
        {"an unknown overlay press", HEADER + dt1 + "{\"f\":1,\"at\":\"pump\",\"overlay\":\"x\"}\n",
         "line 3: \"overlay\" is not"},
        {"an unknown entry", HEADER + dt1 + "{\"f\":1,\"at\":\"pump\",\"jump\":1}\n",
         "line 3: an entry of no known kind"},
        {"an end with another count", HEADER + dt1 + "{\"end\":7,\"asks\":0}\n",
         "line 3: the end names another"},
        {"an entry after the end", HEADER + dt1 + "{\"end\":1,\"asks\":0}\n" + dt1,
         "line 4: an entry after the end"},
        {"fewer asks than recorded",
         HEADER + dt1 + "{\"f\":1,\"net\":\"offline\",\"ask\":3}\n{\"end\":1,\"asks\":2}\n",
         "line 4: \"asks\" is below"},
        {"a frame number past any run", HEADER + "{\"f\":99999999999,\"dt\":0.02}\n",
         "line 2: \"f\" is out of range"},
        {"a line too long",
         HEADER + "{\"f\":1,\"dt\":0.02,\"pad\":\"" + std::string(5000, 'x') + "\"}\n",
         "line 2: longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::ParsedReplay p = ParseReplay(c.text);
        // A refused record gives no tape at all, so a caller cannot replay the part before the
        // damage by mistake.
        EXPECT_FALSE(p.tape);
        // Finding the text at position 0 means the message starts with it. The wording after that
        // is free to change, while the line number and the reason are held.
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    }
}

TEST(ReplayTape, AFileOverTheCapIsRefusedBeforeItIsRead) {
    // One byte over the cap, and nothing but newlines. Read line by line, this text would be
    // refused as empty, like the "blank lines only" case, so the "larger than" message shows that
    // the size was checked first.
    std::string big(Engine::ReplayTape::MAX_BYTES + 1, '\n');
    const Engine::ParsedReplay p = ParseReplay(big);
    EXPECT_FALSE(p.tape);
    EXPECT_NE(p.error.find("larger than"), std::string::npos) << p.error;
}

}  // namespace
