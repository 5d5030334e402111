/*
 * Opens a line-based record file, appends to it and compares the bytes on disk afterwards. Records
 * go in without a newline and are stored with one, and that newline is what marks a line as whole.
 * Each case uses a new RecordFile on a path in the fixture's folder, calls Open before Append, and
 * collects the failure reason in a string.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/RecordFile.h"
#include "tests/support/PrefsTestSupport.h"

namespace {

using Engine::RecordFile;
namespace fs = std::filesystem;

class RecordFileTest : public PrefsTest::Fixture {
  protected:
    fs::path File() const { return dir / "analytics.jsonl"; }
    std::string why;
};

TEST_F(RecordFileTest, LinesAreAppendedAcrossOpens) {
    // A new object per line means the second Open must keep what the first one wrote.
    for (const char* line : {"{\"a\":1}", "{\"b\":2}"}) {
        RecordFile f;
        ASSERT_TRUE(f.Open(File(), why)) << why;
        ASSERT_TRUE(f.Append(line, why)) << why;
    }
    EXPECT_EQ(PrefsTest::ReadAll(File()), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(RecordFileTest, ATornLastLineIsCutOffAtOpen) {
    // The cut falls just past the last newline: a part line after a whole one goes, a file with no
    // newline is emptied, and one ending in a newline loses nothing.
    struct Case {
        const char* left;
        const char* after;
    } cases[] = {{"{\"a\":1}\n{\"b\":", "{\"a\":1}\n{\"c\":3}\n"},
                 {"{\"b\":", "{\"c\":3}\n"},
                 {"{\"a\":1}\n", "{\"a\":1}\n{\"c\":3}\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        PrefsTest::WriteAll(File(), c.left);
        RecordFile f;
        ASSERT_TRUE(f.Open(File(), why)) << why;
        ASSERT_TRUE(f.Append("{\"c\":3}", why)) << why;
        // The file is read while f is still open, so Append must have written its bytes out by the
        // time it returns.
        EXPECT_EQ(PrefsTest::ReadAll(File()), c.after);
    }
}

// Whatever stands in place of the record file, Open answers at once, follows nothing and
// creates nothing outside the data folder.
TEST_F(RecordFileTest, OnlyARegularFileOfItsOwnIsOpened) {
    const fs::path outside = dir / "elsewhere" / "target.jsonl";
    fs::create_directories(outside.parent_path());
    struct Case {
        const char* what;
        bool targetExists;
        void (*plant)(const fs::path& file, const fs::path& target);
    } cases[] = {
        {"link to a file", true,
         [](const fs::path& f, const fs::path& t) { fs::create_symlink(t, f); }},
        {"dangling link", false,
         [](const fs::path& f, const fs::path& t) { fs::create_symlink(t, f); }},
        {"fifo", false,
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"folder", false, [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The plant and target of the case before go first, so that the dangling link really has
        // no target.
        fs::remove_all(File(), ec);
        fs::remove(outside, ec);
        if (c.targetExists) PrefsTest::WriteAll(outside, "theirs\n");
        c.plant(File(), outside);
        RecordFile f;
        EXPECT_FALSE(f.Open(File(), why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(f.Append("{}", why));
        if (c.targetExists)
            EXPECT_EQ(PrefsTest::ReadAll(outside), "theirs\n");
        else
            EXPECT_FALSE(fs::exists(outside)) << "a file was made outside the folder";
    }
}

// A disk that fills part way through a line: the append fails and the file ends at its
// last whole line. (A file-size limit stands in for the full disk: the write stops short.)
TEST_F(RecordFileTest, AnAppendCutShortLeavesTheLastWholeLine) {
    PrefsTest::WriteAll(File(), "{\"a\":1}\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // With SIGXFSZ ignored, passing the limit fails the write instead of killing the child.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The file holds 8 bytes and the new line needs 112 with its newline, so only 12 of them
        // fit. The limit is set in a child to leave the test process unrestricted.
        const rlimit limit{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RecordFile f;
        std::string reason;
        // The exit code carries the result to the parent: 2 for a failed Open, 3 for an append
        // that claimed success, 0 for the expected failure.
        if (!f.Open(File(), reason)) ::_exit(2);
        const bool appended = f.Append("{\"long\":\"" + std::string(100, 'x') + "\"}", reason);
        ::_exit(appended ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the append must report its failure";
    EXPECT_EQ(PrefsTest::ReadAll(File()), "{\"a\":1}\n");
}

}  // namespace
