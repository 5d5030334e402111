/*
 * Checks where saved data goes and how that folder is made. DataDirectory::Resolve picks a path
 * from the option, XDG_DATA_HOME, HOME or the account, in that order; Create then makes the
 * folder, and DataDir::Prepare does both for the game. Resolution tests change the process
 * environment through EnvGuard, which puts it back at the end of each scope. Creation tests work
 * below the fixture's temporary folder.
 */
#include "engine/prefs/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game/app/DataDir.h"
#include "tests/support/PrefsTestSupport.h"

using Engine::DataDirectory;

namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable and puts it back afterwards.
class EnvGuard {
  public:
    EnvGuard(const char* name, std::optional<std::string> value) : name(name) {
        // Copies the old value before changing anything, since the pointer from getenv may not
        // stay valid after setenv.
        if (const char* old = std::getenv(name)) before = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (before)
            ::setenv(name, before->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Not copyable: a second guard would restore the variable again, at the wrong time.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name;
    // Empty means the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> before;
};

// The option is used as given, even when relative, and without the app name. Paths from the
// environment get the name added: /xdg/data becomes /xdg/data/app. An empty or relative
// XDG_DATA_HOME counts as unset.
TEST(DataDirectoryResolve, OptionThenXdgThenHome) {
    struct Case {
        const char* name;
        const char* option;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path want;
    };
    const Case cases[] = {
        {"option wins", "saves/here", "/xdg", "/home/u", "saves/here"},
        {"xdg", "", "/xdg/data", "/home/u", "/xdg/data/app"},
        {"xdg unset", "", std::nullopt, "/home/u", "/home/u/.local/share/app"},
        {"xdg empty", "", "", "/home/u", "/home/u/.local/share/app"},
        {"xdg relative is ignored", "", "rel/data", "/home/u", "/home/u/.local/share/app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew on each pass, so one case's environment is undone before the next begins.
        EnvGuard xdg("XDG_DATA_HOME", c.xdg);
        EnvGuard home("HOME", c.home);
        EXPECT_EQ(DataDirectory::Resolve("app", c.option), c.want);
    }
}

TEST(DataDirectoryResolve, WithoutHomeFallsBackToTheAccount) {
    EnvGuard xdg("XDG_DATA_HOME", std::nullopt);
    EnvGuard home("HOME", std::nullopt);
    fs::path p = DataDirectory::Resolve("app", "");
    // Accounts without a home entry get nothing rather than a folder picked at random.
    if (!p.empty()) {
        // The account's home is not known here, so only the shape is checked: an absolute path
        // ending in share/app.
        EXPECT_TRUE(p.is_absolute());
        EXPECT_EQ(p.filename(), "app");
        EXPECT_EQ(p.parent_path().filename(), "share");
    }
}

class DataDirectoryCreate : public PrefsTest::Fixture {};

TEST_F(DataDirectoryCreate, MakesNestedPrivateFoldersAndAcceptsExistingOnes) {
    fs::path target = dir / "a" / "b" / "c";
    std::string error;
    ASSERT_TRUE(DataDirectory::Create(target, error)) << error;
    EXPECT_TRUE(fs::is_directory(target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask 077 picks the group and other bits: mode 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // A folder that already exists is a success, so each start may call Create.
    EXPECT_TRUE(DataDirectory::Create(target, error)) << error;
}

TEST_F(DataDirectoryCreate, FailsWithAReason) {
    PrefsTest::WriteAll(dir / "file", "x");
    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"a file in the way", dir / "file"},
        {"below a file", dir / "file" / "sub"},
        {"empty path", fs::path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DataDirectory::Create(c.path, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(DataDirectoryCreate, FailsBelowAFolderItMayNotWrite) {
    fs::path locked = dir / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    // Some users, root for one, can write despite mode 0500, and then there is no failure to
    // check.
    if (!PrefsTest::PermissionsApply(locked)) GTEST_SKIP() << "folder permissions do not apply";
    std::string error;
    EXPECT_FALSE(DataDirectory::Create(locked / "data", error));
    // The message must name the folder that was asked for, not just the locked one above it.
    EXPECT_NE(error.find("locked/data"), std::string::npos) << error;
}

TEST_F(DataDirectoryCreate, GameFolderIsNamedAfterTheGame) {
    EnvGuard xdg("XDG_DATA_HOME", dir.string());
    EXPECT_EQ(DataDir::Prepare(""), dir / "catroad");
    EXPECT_TRUE(fs::is_directory(dir / "catroad"));
    // A folder given by the player is taken as it is, with no catroad added.
    EXPECT_EQ(DataDir::Prepare((dir / "mine").string()), dir / "mine");
    EXPECT_TRUE(fs::is_directory(dir / "mine"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataDirectoryCreate, GameFolderThatCannotBeMadeIsLoggedOnce) {
    PrefsTest::WriteAll(dir / "file", "x");
    // The path comes back even though the folder could not be made; the failure shows only in the
    // log.
    EXPECT_EQ(DataDir::Prepare((dir / "file").string()), dir / "file");
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
