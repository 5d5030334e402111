/*
 * Checks the store's text format and how it behaves around files it cannot read or write. Values
 * set in memory reach prefs.txt only through Save, and a second store opened on the same folder
 * shows what is really on disk. Parse refuses anything that breaks the format; Open then moves the
 * file aside, logs one error and starts empty. The fixture collects logged errors, and many tests
 * count them to show that a lasting problem is reported once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/prefs/PersistentStore.h"
#include "tests/support/PrefsTestSupport.h"

using Engine::PersistentStore;
using PrefsTest::ReadAll;
using PrefsTest::WithChecksum;
using PrefsTest::WriteAll;

namespace {

namespace fs = std::filesystem;

class StoreTest : public PrefsTest::Fixture {};

TEST(StoreChecksum, IsTheStandardCrc32) {
    // The check value of CRC-32/ISO-HDLC; guards the helper that forges valid files below.
    EXPECT_EQ(PrefsTest::Crc32("123456789"), 0xCBF43926u);
    PersistentStore::Values v{{"k", 1}};
    std::string text = PersistentStore::Serialize(v);
    // Everything before the last checksum line. Adding the helper's own sum to it must give the
    // same text, so the store and the helper agree on which bytes are covered.
    std::string body = text.substr(0, text.rfind("#crc32 "));
    EXPECT_EQ(text, WithChecksum(body));
}

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetInt("a", 7);
        // The two ends of the range must survive the trip through text.
        s.SetInt("min", INT32_MIN);
        s.SetInt("max", INT32_MAX);
        s.SetInt("gone", 3);
        s.DeleteKey("gone");
        ASSERT_TRUE(s.Save());
    }
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("a", 0), 7);
    EXPECT_EQ(s.GetInt("min", 0), INT32_MIN);
    EXPECT_EQ(s.GetInt("max", 0), INT32_MAX);
    EXPECT_FALSE(s.HasKey("gone"));
    // A deleted key gives the caller's default, as if it had never been set.
    EXPECT_EQ(s.GetInt("gone", -5), -5);
    EXPECT_TRUE(errors.empty());

    // Like any other change, deleting everything counts on disk only after a Save.
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    PersistentStore again;
    ASSERT_TRUE(again.Open(dir));
    EXPECT_FALSE(again.HasKey("a"));
}

// Open replaces the values in memory instead of merging them, so one folder's values cannot leak
// into another's file.
TEST_F(StoreTest, OpenForgetsTheValuesOfTheFolderBefore) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("only-here", 1);
    ASSERT_TRUE(s.Save());
    fs::path other = dir / "other";
    fs::create_directory(other);
    ASSERT_TRUE(s.Open(other));
    EXPECT_FALSE(s.HasKey("only-here"));
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("only-here", 0), 1);
}

TEST_F(StoreTest, UnsavedValuesAreNotOnDisk) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    s.SetInt("a", 2);
    // A second store reads the file itself; the first would just answer 2 from memory.
    PersistentStore reader;
    ASSERT_TRUE(reader.Open(dir));
    EXPECT_EQ(reader.GetInt("a", 0), 1);
}

TEST_F(StoreTest, AwkwardKeysRoundTrip) {
    // Each key holds something the format uses or could trip over: a space parts key from value, a
    // line break ends an entry, # starts the header and checksum lines, and % starts an escape.
    // The key percent%41 must not come back as percentA.
    const std::vector<std::string> keys = {"with space", "percent%41",  "#hash", "line\nbreak",
                                           "tab\t",      "caf\xC3\xA9", "=",     "end 1"};
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int32_t>(i) + 10);
        ASSERT_TRUE(s.Save());
    }
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_TRUE(errors.empty());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        // The default -1 is never stored, so a lost key cannot pass for a saved one.
        EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int32_t>(i) + 10);
    }
}

TEST_F(StoreTest, EmptyKeyIsRefused) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("", 5);
    EXPECT_FALSE(s.HasKey(""));
    EXPECT_EQ(errors.size(), 1u);
    // The refused key leaves nothing behind, so saving still works and the file can be read.
    EXPECT_TRUE(s.Save());
    PersistentStore reader;
    EXPECT_TRUE(reader.Open(dir));
}

// The store never writes what it would refuse to read: a save that would pass the size
// limit keeps the last file (and the values in memory) instead of a file the next start
// would set aside.
TEST_F(StoreTest, ASaveOverTheSizeLimitKeepsTheLastFileThatReads) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    const std::string pad(200, 'k');
    int n = 0;
    PersistentStore::Values filled;
    // Fills up to just below the limit. A line takes the key, a space, 11 characters for INT32_MIN
    // and a line break: 214 bytes for the first. The loop stops once at most 2 * 216 = 432 bytes
    // are left.
    while (PersistentStore::Serialize(filled).size() + 2 * (pad.size() + 16) <
           PersistentStore::MAX_FILE_BYTES)
        filled[pad + std::to_string(n++)] = INT32_MIN;
    for (const auto& [key, value] : filled) s.SetInt(key, value);
    ASSERT_TRUE(s.Save()) << "just under the limit";
    const std::string underLimit = ReadAll(StoreFile());
    ASSERT_LE(underLimit.size(), PersistentStore::MAX_FILE_BYTES);

    // These two lines take 217 and 220 bytes, 437 together, which is more than the 432 that can be
    // left, so the next save must pass the limit.
    s.SetInt(pad + "more", INT32_MIN);
    s.SetInt(pad + "andmore", INT32_MIN);
    EXPECT_FALSE(s.Save());
    // Fails again, but without a second error.
    EXPECT_FALSE(s.Save());
    ASSERT_EQ(errors.size(), 1u) << "said once";
    EXPECT_NE(errors.front().find("cannot save"), std::string::npos) << errors.front();
    EXPECT_EQ(s.GetInt(pad + "more", 0), INT32_MIN) << "kept in memory";
    EXPECT_EQ(ReadAll(StoreFile()), underLimit);
    EXPECT_TRUE(PrefsTest::TempFileNames(dir).empty());

    PersistentStore next;
    EXPECT_TRUE(next.Open(dir)) << "the next start reads the last file";
    // The first key written is still there, so the last good file was neither cut nor emptied.
    EXPECT_EQ(next.GetInt(pad + "0", 0), INT32_MIN);
}

TEST_F(StoreTest, FileIsReadableText) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("userBestScorePt", 42);
    s.SetInt("userAgree", 1);
    ASSERT_TRUE(s.Save());
    std::string text = ReadAll(StoreFile());
    // Pins the exact text, so a change of format shows up here. Keys come out sorted: userAgree is
    // first although it was set last.
    EXPECT_EQ(text, WithChecksum("#kvstore 1\nuserAgree 1\nuserBestScorePt 42\n"));
}

TEST_F(StoreTest, LeftoverTempFilesAreRemovedAndIgnored) {
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
    }
    // Saves cut short: an older build's name and another process's.
    for (const char* name : {"prefs.txt.tmp", "prefs.txt.tmp-1", "prefs.txt.tmp-99999"})
        WriteAll(dir / name, "#kvstore 1\na 99\n");
    fs::create_directory(dir / "prefs.txt.tmp-7");  // not a file of ours: left alone
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("a", 0), 1);
    EXPECT_EQ(PrefsTest::TempFileNames(dir), std::vector<std::string>{"prefs.txt.tmp-7"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, EachProcessSavesThroughItsOwnTempFile) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    // The process id in the name keeps two processes from writing into the same temp file.
    EXPECT_EQ(s.TempPath().filename().string(), "prefs.txt.tmp-" + std::to_string(::getpid()));
    EXPECT_TRUE(PersistentStore().TempPath().empty()) << "a memory-only store has none";
}

TEST_F(StoreTest, WithoutAFolderTheStoreIsMemoryOnly) {
    PersistentStore s;
    s.SetInt("a", 3);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("a", 0), 3);
    // An empty path is accepted and chooses a store without a folder; it is not an error, so
    // nothing is logged.
    ASSERT_TRUE(s.Open(""));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, EverySaveTracesWhatWasSetSinceTheLast) {
    std::vector<nlohmann::json> lines;
    Engine::Trace::SetSink(
        [&](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("b", 2);
    s.SetInt("a", -1);
    s.Save();
    s.Save();  // nothing new
    s.SetInt("b", 2);
    s.Save();  // an unchanged value is still a save
    Engine::Trace::ClearSink();
    // Two lines from the first save, none from the second and one from the third. Lines follow the
    // order of setting, b before a, not the sorted order of the file.
    ASSERT_EQ(lines.size(), 3u);
    const std::pair<const char*, int> want[] = {{"b", 2}, {"a", -1}, {"b", 2}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]["ev"], "prefs");
        EXPECT_EQ(lines[i]["key"], want[i].first);
        EXPECT_EQ(lines[i]["value"], want[i].second);
    }
}

// Files the store must refuse, whatever the cause.
struct BadFile {
    const char* name;
    std::string text;
};

// Builds the bad files from one good text or by hand. Those made with WithChecksum carry a correct
// sum, so they can be refused only for the rule they are named after; without it the checksum
// would hide a missing check.
std::vector<BadFile> badFiles() {
    const std::string good =
        PersistentStore::Serialize({{"userAgree", 1}, {"userHaveCoinNum", 350}});
    std::string flipped = good;
    // Turns 350 into 950, still a valid number, so only the checksum can tell.
    flipped[flipped.find("350")] = '9';
    std::string noSum = good.substr(0, good.rfind("#crc32 "));
    // Some cases sit right at a rule's edge: 2147483648 is one more than INT32_MAX, and %41 stands
    // for a plain A, which the store writes without an escape. The binary case gives its length
    // because the text starts with a zero byte.
    return {
        {"empty", ""},
        {"truncated in the middle", good.substr(0, good.size() / 2)},
        {"truncated before the checksum", noSum},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"value changed", flipped},
        {"foreign text", "<html><body>hello</body></html>\n"},
        {"foreign json", "{\"userAgree\": 1}\n"},
        {"binary", std::string("\0\x01\xFF\xFE garbage\n", sizeof "\0\x01\xFF\xFE garbage\n" - 1)},
        {"newer version", WithChecksum("#kvstore 2\nuserAgree 1\n")},
        {"header only", "#kvstore 1\n"},
        {"checksum not hex", "#kvstore 1\na 1\n#crc32 zzzzzzzz\n"},
        {"duplicate key", WithChecksum("#kvstore 1\na 1\na 2\n")},
        {"value out of range", WithChecksum("#kvstore 1\na 2147483648\n")},
        {"value with plus sign", WithChecksum("#kvstore 1\na +1\n")},
        {"value not a number", WithChecksum("#kvstore 1\na one\n")},
        {"no value", WithChecksum("#kvstore 1\na\n")},
        {"empty key", WithChecksum("#kvstore 1\n 1\n")},
        {"bad escape", WithChecksum("#kvstore 1\na%4 1\n")},
        {"escape of a plain byte", WithChecksum("#kvstore 1\n%41 1\n")},
        {"comment-like body line", WithChecksum("#kvstore 1\n#a 1\n")},
        {"blank body line", WithChecksum("#kvstore 1\n\na 1\n")},
        {"carriage returns", WithChecksum("#kvstore 1\r\na 1\r\n")},
    };
}

TEST(StoreParse, RefusesBadFilesWithAReason) {
    for (const BadFile& c : badFiles()) {
        SCOPED_TRACE(c.name);
        // Starts with a value in place to show that a refused file leaves the result empty, not
        // stale or half filled.
        PersistentStore::Values v{{"stale", 1}};
        std::string why;
        EXPECT_FALSE(PersistentStore::Parse(c.text, v, why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(v.empty());
    }
}

// Covers the empty set too: a store without values still writes a file that reads back.
TEST(StoreParse, AcceptsWhatItWrites) {
    const PersistentStore::Values cases[] = {
        {},
        {{"a", 0}},
        {{"neg", -42}, {"pos", 42}, {"%#", INT32_MIN}},
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values.size());
        PersistentStore::Values back;
        std::string why;
        ASSERT_TRUE(PersistentStore::Parse(PersistentStore::Serialize(values), back, why)) << why;
        EXPECT_EQ(back, values);
    }
}

TEST_F(StoreTest, BadFileIsMovedAsideOnceLoggedAndDefaultsApply) {
    for (const BadFile& c : badFiles()) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // Empties the folder between cases, so the file moved aside gets the name corrupt-1 each
        // time.
        for (const auto& name : PrefsTest::FileNames(dir)) fs::remove(dir / name);
        WriteAll(StoreFile(), c.text);

        PersistentStore s;
        EXPECT_FALSE(s.Open(dir));
        EXPECT_FALSE(s.HasKey("userAgree"));
        EXPECT_EQ(s.GetInt("userHaveCoinNum", 0), 0);
        // One error for the whole event, and it names the new file so that a person can find it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("prefs.txt.corrupt-1"), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(StoreFile()));
        EXPECT_EQ(ReadAll(dir / "prefs.txt.corrupt-1"), c.text);  // kept for a person to look at

        // Play goes on and the next save makes a good store again.
        s.SetInt("userAgree", 1);
        EXPECT_TRUE(s.Save());
        PersistentStore reader;
        EXPECT_TRUE(reader.Open(dir));
        EXPECT_EQ(reader.GetInt("userAgree", 0), 1);
        // Still the one error from Open: the save and the second store add none.
        EXPECT_EQ(errors.size(), 1u);
    }
}

// A file moved aside earlier is not replaced by a later one; the number goes up to the next free
// name.
TEST_F(StoreTest, LaterBadFilesGetTheNextFreeName) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        WriteAll(StoreFile(), "garbage " + std::to_string(n));
        PersistentStore s;
        EXPECT_FALSE(s.Open(dir));
    }
    EXPECT_EQ(ReadAll(dir / "prefs.txt.corrupt-1"), "garbage 1");
    EXPECT_EQ(ReadAll(dir / "prefs.txt.corrupt-2"), "garbage 2");
    EXPECT_EQ(ReadAll(dir / "prefs.txt.corrupt-3"), "garbage 3");
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(StoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(StoreFile());
    PersistentStore s;
    EXPECT_FALSE(s.Open(dir));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir / "prefs.txt.corrupt-1"));
    s.SetInt("a", 1);
    // With the folder out of the way, its name is free for a real file again.
    EXPECT_TRUE(s.Save());
}

TEST_F(StoreTest, UnreadableFileIsMovedAside) {
    {
        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
    }
    ::chmod(StoreFile().c_str(), 0);
    // If the file still opens with mode 0, as it does for root, the case cannot be made and the
    // test is skipped.
    if (std::FILE* f = std::fopen(StoreFile().c_str(), "r")) {
        std::fclose(f);
        GTEST_SKIP() << "file permissions do not apply to this user";
    }
    PersistentStore s;
    EXPECT_FALSE(s.Open(dir));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "prefs.txt.corrupt-1"));
}

// Leaves a good file with coins at 100 in a folder that can be read but not written. The file is
// saved before the permissions change, and its text is kept for comparing.
class UnwritableFolder : public PrefsTest::Fixture {
  protected:
    void SetUp() override {
        PrefsTest::Fixture::SetUp();
        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetInt("coins", 100);
        ASSERT_TRUE(s.Save());
        before = ReadAll(StoreFile());
        ::chmod(dir.c_str(), 0500);
        // A skip in SetUp also keeps the test body from running.
        if (!PrefsTest::PermissionsApply(dir)) GTEST_SKIP() << "folder permissions do not apply";
    }
    std::string before;
};

TEST_F(UnwritableFolder, PlayGoesOnInMemoryWithOneErrorAndTheOldFileKept) {
    PersistentStore s;
    // Opening needs only to read, so it succeeds here; the trouble starts with the first save.
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetInt("coins", 0), 100);
    for (int coins = 110; coins <= 150; coins += 10) {
        s.SetInt("coins", coins);
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(s.GetInt("coins", 0), coins);
    }
    // Five failed saves, from 110 to 150, make a single error, so a full play session does not
    // flood the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(dir.string()), std::string::npos) << errors[0];
    EXPECT_EQ(ReadAll(StoreFile()), before);
    // A failed save leaves no temp file behind.
    EXPECT_EQ(PrefsTest::FileNames(dir), std::vector<std::string>{"prefs.txt"});

    // Once the folder can be written again the values in memory reach the disk.
    ::chmod(dir.c_str(), 0700);
    EXPECT_TRUE(s.Save());
    PersistentStore reader;
    ASSERT_TRUE(reader.Open(dir));
    // The last value set is the one written; the failed saves in between are not replayed.
    EXPECT_EQ(reader.GetInt("coins", 0), 150);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UnwritableFolder, ABadFileThatCannotBeMovedIsNeverOverwritten) {
    ::chmod(dir.c_str(), 0700);
    // The folder is opened up just long enough to plant the bad file, then locked again so that it
    // cannot be renamed.
    WriteAll(StoreFile(), "not ours");
    ::chmod(dir.c_str(), 0500);
    PersistentStore s;
    EXPECT_FALSE(s.Open(dir));
    ASSERT_EQ(errors.size(), 1u);
    s.SetInt("coins", 5);
    ::chmod(dir.c_str(), 0700);  // even when the folder turns writable later
    // The store remembers that the file could not be moved aside and refuses to save until it is
    // opened again, because saving would destroy the only copy. Values still work in memory.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("coins", 0), 5);
    EXPECT_EQ(ReadAll(StoreFile()), "not ours");
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
