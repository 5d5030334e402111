// The program binary cache's keys and files, without a driver: what a file holds comes
// back, and a short, damaged, foreign or misplaced file is refused with a reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/windowed/ProgramCache.h"

using Engine::ProgramCache;
namespace fs = std::filesystem;

namespace {

// The fixture gives each of its tests a scratch folder of its own, so no file carries over from
// one to the next. SetUp opens the cache and fills one sample binary; a test then asks for a key,
// writes the binary under it and reads it back, in some cases after spoiling or copying the file
// through the path that file() builds. That path relies on the cache naming a file exactly by its
// key. The last test uses no fixture: it changes the process's environment and has to put it back.
class ProgramFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the new folder's name over the six X's in place, so root can be taken
        // from pattern only after that call.
        std::string pattern = (fs::temp_directory_path() / "catroad-programs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        cache.Open(root / "programs", "Mesa\nllvmpipe\nOpenGL ES 3.2\n1");
        binary.format = 0x8a3f;
        // 300 bytes in steps of 7 run through all 256 byte values (i = 37 gives 259, stored as 3),
        // zero and line breaks among them, so a text-mode read or write would show.
        for (int i = 0; i < 300; ++i) binary.bytes.push_back(static_cast<char>(i * 7));
    }
    void TearDown() override { fs::remove_all(root); }
    std::string file(const std::string& key) const { return (root / "programs" / key).string(); }

    fs::path root;
    ProgramCache cache;
    ProgramCache::Binary binary;
};

TEST_F(ProgramFiles, AKeyFollowsBothSourcesAndTheDriver) {
    const std::string key = cache.Key("vs", "fs");
    EXPECT_EQ(key, cache.Key("vs", "fs"));
    EXPECT_NE(key, cache.Key("vs ", "fs"));
    EXPECT_NE(key, cache.Key("vs", "fs "));
    // The boundary between the sources counts: "ab"+"c" is not "a"+"bc".
    EXPECT_NE(cache.Key("ab", "c"), cache.Key("a", "bc"));
    // Same folder, and only the last character of the driver text differs, so a changed key can
    // come from nothing else.
    ProgramCache other;
    other.Open(root / "programs", "Mesa\nllvmpipe\nOpenGL ES 3.2\n2");
    EXPECT_NE(key, other.Key("vs", "fs"));
}

TEST_F(ProgramFiles, WhatIsWrittenIsReadBackAndRewritingReplacesIt) {
    const std::string key = cache.Key("vs", "fs");
    // Starts non-empty to prove that Read clears the reason when there is no file.
    std::string why = "stale";
    EXPECT_FALSE(cache.Read(key, why));
    EXPECT_EQ(why, "") << "a missing file is no fault";
    ASSERT_TRUE(cache.Write(key, binary));  // makes the folder too
    auto back = cache.Read(key, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->format, binary.format);
    EXPECT_EQ(back->bytes, binary.bytes);

    // 10 bytes after 300: a rewrite that left the old tail in place would be noticed.
    binary.bytes.resize(10);
    ASSERT_TRUE(cache.Write(key, binary));
    back = cache.Read(key, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->bytes, binary.bytes);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(root / "programs")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ProgramFiles, ABadFileIsRefusedWithItsReason) {
    const std::string key = cache.Key("vs", "fs");
    struct Case {
        const char* what;
        void (*spoil)(std::string& bytes);
        const char* why;
    };
    // Cuts at 31 and 32 bytes mark the end of the header, so offset 100 is payload byte 68.
    // Offsets 0, 4 and 8 lie in the header, but a changed format at 8 counts as damage, while 0
    // and 4 decide whether the file is recognised at all.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "the file is short"},
        {"cut in the header", [](std::string& b) { b.resize(31); }, "the file is short"},
        {"header only", [](std::string& b) { b.resize(32); }, "the file's length does not match"},
        {"cut in the payload", [](std::string& b) { b.resize(b.size() - 1); },
         "the file's length does not match"},
        {"longer", [](std::string& b) { b += 'x'; }, "the file's length does not match"},
        {"payload flipped", [](std::string& b) { b[100] ^= 1; }, "the file is damaged"},
        {"format flipped", [](std::string& b) { b[8] ^= 1; }, "the file is damaged"},
        {"not ours", [](std::string& b) { b[0] = 'X'; }, "the file is not a program binary"},
        {"a later layout", [](std::string& b) { b[4] = 2; }, "the file is not a program binary"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so one case's damage does not reach the next.
        ASSERT_TRUE(cache.Write(key, binary));
        std::string bytes;
        {
            std::ifstream in(file(key), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.spoil(bytes);
        // The unnamed stream is closed at the end of this statement, so the spoiled bytes are in
        // the file before Read opens it.
        std::ofstream(file(key), std::ios::binary | std::ios::trunc) << bytes;
        std::string why;
        EXPECT_FALSE(cache.Read(key, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

TEST_F(ProgramFiles, AFileUnderAnotherKeyIsRefused) {
    // Copied or renamed by hand: it holds another program's binary.
    const std::string key = cache.Key("vs", "fs"), other = cache.Key("vs2", "fs");
    ASSERT_TRUE(cache.Write(key, binary));
    fs::copy_file(file(key), file(other));
    std::string why;
    EXPECT_FALSE(cache.Read(other, why));
    // The same reason as for a flipped byte: a file that is sound under its own key fails the
    // damage check under another.
    EXPECT_EQ(why, "the file is damaged");
}

TEST_F(ProgramFiles, WithoutAFolderOrADriverNothingIsKept) {
    // Each pair lacks one half, first the folder, then the driver text. Either lack must turn the
    // cache off, and Key must still be callable.
    for (auto [folder, driver] : {std::pair<fs::path, std::string>{"", "Mesa"},
                                  std::pair<fs::path, std::string>{root / "p", ""}}) {
        ProgramCache off;
        off.Open(folder, driver);
        EXPECT_FALSE(off.Enabled());
        EXPECT_FALSE(off.Write(off.Key("vs", "fs"), binary));
    }
    EXPECT_FALSE(fs::exists(root / "p"));
    // A folder that cannot be made (a file stands in its way) keeps nothing, quietly.
    std::ofstream(root / "blocked") << "x";
    ProgramCache blocked;
    blocked.Open(root / "blocked" / "programs", "Mesa");
    EXPECT_FALSE(blocked.Write(blocked.Key("vs", "fs"), binary));
}

TEST(ProgramFolder, FollowsXdgCacheHomeThenHome) {
    const char* xdg = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned. Afterwards the two
    // pointers are only tested for null, which tells an unset variable from an empty one.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/c", "/h", "/c/catroad/programs"},
        {nullptr, "/h", "/h/.cache/catroad/programs"},
        {"", "/h", "/h/.cache/catroad/programs"},
        {"relative", "/h", "/h/.cache/catroad/programs"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_CACHE_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CACHE_HOME");
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        // An EXPECT, not an ASSERT, so that a mismatch does not skip the restoring below.
        EXPECT_EQ(ProgramCache::DefaultFolder().string(), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    if (xdg)
        setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
