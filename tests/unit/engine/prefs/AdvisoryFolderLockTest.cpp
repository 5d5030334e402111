/*
 * Checks that a data folder has one lock holder at a time, and that the lock ends with its holder,
 * whether by Release or by the death of the process. The tests compete for the fixture's folder
 * with two lock objects, then with a forked child, and finally put other things where the lock
 * file belongs. Acquire answers Acquired, HeldElsewhere or Unavailable, and only the last is
 * checked for a reason.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/prefs/AdvisoryFolderLock.h"
#include "tests/support/PrefsTestSupport.h"

namespace {

using Engine::AdvisoryFolderLock;
using Answer = Engine::DataFolderLock::Answer;
namespace fs = std::filesystem;

class FolderLock : public PrefsTest::Fixture {
  protected:
    // Clears the reason first, so a message left by an earlier attempt cannot be taken for this
    // one's.
    Answer acquire(AdvisoryFolderLock& lock) {
        why.clear();
        return lock.Acquire(dir, why);
    }
    std::string why;
};

TEST_F(FolderLock, OneHolderAtATimeUntilReleased) {
    AdvisoryFolderLock first, second;
    ASSERT_EQ(acquire(first), Answer::Acquired) << why;
    EXPECT_EQ(acquire(second), Answer::HeldElsewhere);
    first.Release();
    first.Release();  // twice is harmless
    // The lock changes hands, so the former holder is now the one turned away.
    EXPECT_EQ(acquire(second), Answer::Acquired) << why;
    EXPECT_EQ(acquire(first), Answer::HeldElsewhere);
}

TEST_F(FolderLock, AKilledHolderNeverBlocksTheNextStart) {
    // The child sends one byte after its attempt. Without it the parent could try first and take
    // the lock itself.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        AdvisoryFolderLock held;
        std::string ignored;
        const char ok = held.Acquire(dir, ignored) == Answer::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has answered.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(ok, 'y');
    AdvisoryFolderLock mine;
    EXPECT_EQ(acquire(mine), Answer::HeldElsewhere) << "the live child holds it";
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone; kill only sends the signal, and the lock could still
    // be held right after it.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(acquire(mine), Answer::Acquired) << why;
    // The lock file itself stays behind, and its presence alone does not mean the folder is
    // locked.
    EXPECT_TRUE(fs::is_regular_file(dir / AdvisoryFolderLock::FILE_NAME));
}

// Whatever sits where the lock file goes, the answer comes at once and follows nothing.
TEST_F(FolderLock, SomethingElseInPlaceOfTheLockFileIsUnavailableNotAHang) {
    const fs::path file = dir / AdvisoryFolderLock::FILE_NAME;
    const fs::path outside = dir / "outside";
    // Each case plants something other than a regular file under the lock file's name.
    struct Case {
        const char* what;
        void (*plant)(const fs::path& file, const fs::path& outside);
    } cases[] = {
        {"fifo",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
        {"symlink", [](const fs::path& f, const fs::path& o) { fs::create_symlink(o, f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears what the previous case planted. The error code keeps a missing file from
        // throwing.
        fs::remove_all(file, ec);
        c.plant(file, outside);
        AdvisoryFolderLock lock;
        EXPECT_EQ(acquire(lock), Answer::Unavailable);
        EXPECT_NE(why.find(AdvisoryFolderLock::FILE_NAME), std::string::npos) << why;
        // The link points at a name that does not exist, so an open that followed it and created
        // the file would leave it here.
        EXPECT_FALSE(fs::exists(outside)) << "a link was followed";
    }
    AdvisoryFolderLock lock;
    EXPECT_EQ(lock.Acquire(dir / "missing", why), Answer::Unavailable);
}

}  // namespace
