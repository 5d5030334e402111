/*
 * Checks that each player setting is stored under a fixed key, loads with the right default and is
 * on disk as soon as its save returns. One table drives most of the tests: it pairs each key with
 * its save and load methods, which go through a key-value store in the test's own folder.
 * Durability is shown by opening a second store on that folder, and by a child process that saves
 * and ends at once. That child is this same binary, switched to its writer role by an environment
 * variable before main is reached.
 */
#include "game/app/TestPlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/prefs/PersistentStore.h"
#include "tests/support/PrefsTestSupport.h"

using Engine::PersistentStore;

namespace {

namespace fs = std::filesystem;

struct PrefCase {
    const char* name;
    std::string_view constant;
    // Written out apart from the constant on purpose: if the constant is edited, values already
    // stored under the old key are no longer found, and the test fails.
    const char* storedKey;
    int freshValue;
    void (TestPlayerPrefs::*save)(int);
    int (TestPlayerPrefs::*load)() const;
    int saved;  // not the default, and unchecked values pass through unchanged
};

// Keys must differ from one another, and saved must differ from freshValue, or a save that does
// nothing would pass. The save test also relies on later rows not having been saved yet.
const PrefCase CASES[] = {
    {"coins", TestPlayerPrefs::USER_HAVE_COIN_NUM_KEY, "userHaveCoinNum", 0,
     &TestPlayerPrefs::SaveHaveCoin, &TestPlayerPrefs::LoadUserHaveCoinNum, 123456},
    {"cat bought", TestPlayerPrefs::USER_TAKE_CAT_NUM_KEY, "userTakeCatNum", 0,
     &TestPlayerPrefs::SaveTakeCatId, &TestPlayerPrefs::LoadUserTakeCatNum, 11},
    {"cat equipped", TestPlayerPrefs::USER_EQUIP_CAT_ID_KEY, "userEquipCatId", 0,
     &TestPlayerPrefs::SaveEquipCatId, &TestPlayerPrefs::LoadUserEquipCatId, 7},
    {"best score", TestPlayerPrefs::USER_BEST_SCORE_KEY, "userBestScorePt", 0,
     &TestPlayerPrefs::SaveBestScore, &TestPlayerPrefs::LoadBestScore, 2147483647},
    {"sound", TestPlayerPrefs::USER_SOUND_STATE_KEY, "userSoundSettingState", 1,
     &TestPlayerPrefs::SaveSoundSetting, &TestPlayerPrefs::LoadSoundSetting, 0},
    {"vibration", TestPlayerPrefs::USER_VIB_STATE_KEY, "userVibSettingState", 1,
     &TestPlayerPrefs::SaveVibSetting, &TestPlayerPrefs::LoadVibSetting, 2},
    {"stage", TestPlayerPrefs::USER_NOW_STAGE_NO_KEY, "userNowStageNo", 1,
     &TestPlayerPrefs::SaveNowStage, &TestPlayerPrefs::LoadNowStage, -3},
    {"agreed", TestPlayerPrefs::USER_AGREE_DONE_KEY, "userAgree", 0,
     &TestPlayerPrefs::SaveUserAgree, &TestPlayerPrefs::LoadUserAgreeState, 1},
};

constexpr const char* WRITER_ENV = "CATROAD_PREFS_WRITER_DIR";

// Started as the writer of the restart test, this binary saves every value and ends at once,
// before any test runs: no destructors, no exit-time flush, only what each save made durable.
[[maybe_unused]] const bool writerRan = [] {
    // Runs while the binary's globals are being set up. In a normal run the variable is unset and
    // the tests follow; with it set, no test runs at all.
    const char* dir = std::getenv(WRITER_ENV);
    if (!dir) return false;
    PersistentStore store;
    if (!store.Open(dir)) std::_Exit(2);
    TestPlayerPrefs prefs(store);
    for (const PrefCase& c : CASES) (prefs.*c.save)(c.saved);
    std::_Exit(0);
}();

class PlayerPrefs : public PrefsTest::Fixture {
  protected:
    void SetUp() override {
        PrefsTest::Fixture::SetUp();
        ASSERT_TRUE(store.Open(dir));
    }
    void TearDown() override {
        // The save test's sink refers to a local vector of that test, so it must not outlive it.
        Engine::Trace::ClearSink();
        PrefsTest::Fixture::TearDown();
    }
    PersistentStore store;
    // Must stay below store: members are built in order of declaration, and this one is given the
    // store.
    TestPlayerPrefs prefs{store};
};

TEST_F(PlayerPrefs, FreshInstallLoadsEveryDefaultAndWritesNothing) {
    for (const PrefCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.constant, c.storedKey);
        EXPECT_EQ((prefs.*c.load)(), c.freshValue);
    }
    // Neither opening the store nor loading a default may create a file.
    EXPECT_TRUE(PrefsTest::FileNames(dir).empty());
}

TEST_F(PlayerPrefs, EachSaveIsOnDiskUnderItsKeyWhenItReturns) {
    std::vector<nlohmann::json> trace;
    Engine::Trace::SetSink(
        [&](const std::string& l) { trace.push_back(nlohmann::json::parse(l)); });
    for (size_t i = 0; i < std::size(CASES); ++i) {
        const PrefCase& c = CASES[i];
        SCOPED_TRACE(c.name);
        (prefs.*c.save)(c.saved);
        EXPECT_EQ((prefs.*c.load)(), c.saved);

        // A second store on the same folder sees only what has reached the disk, while the first
        // is still open.
        PersistentStore restarted;
        ASSERT_TRUE(restarted.Open(dir));
        // The fallback is a value that was never saved: for sound, a missing key would give 1001
        // and not the expected 0.
        EXPECT_EQ(restarted.GetInt(c.storedKey, c.freshValue + 1000), c.saved);
        // A save must write its own key only, so the rows still to come have to be absent.
        for (size_t j = i + 1; j < std::size(CASES); ++j)
            EXPECT_FALSE(restarted.HasKey(CASES[j].storedKey)) << CASES[j].storedKey;

        // One trace line for each save, and none for the loads in between.
        ASSERT_EQ(trace.size(), i + 1);
        EXPECT_EQ(trace.back()["ev"], "prefs");
        EXPECT_EQ(trace.back()["key"], c.storedKey);
        EXPECT_EQ(trace.back()["value"], c.saved);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerPrefs, BestScoreSavedThenLoadedAfterARestart) {
    prefs.SaveBestScore(120);
    EXPECT_EQ(prefs.LoadBestScore(), 120);
    prefs.SaveBestScore(95);  // the caller decides whether it is a new best
    PersistentStore restarted;
    ASSERT_TRUE(restarted.Open(dir));
    EXPECT_EQ(TestPlayerPrefs(restarted).LoadBestScore(), 95);
}

TEST_F(PlayerPrefs, LoadsReadTheStoreEveryTime) {
    EXPECT_EQ(prefs.LoadUserHaveCoinNum(), 0);
    // Goes round prefs to the store itself, which would expose a value cached in prefs.
    store.SetInt(TestPlayerPrefs::USER_HAVE_COIN_NUM_KEY, 40);
    EXPECT_EQ(prefs.LoadUserHaveCoinNum(), 40);
    store.DeleteKey(TestPlayerPrefs::USER_HAVE_COIN_NUM_KEY);
    EXPECT_EQ(prefs.LoadUserHaveCoinNum(), 0);
}

TEST_F(PlayerPrefs, DefaultsApplyAfterABadFile) {
    prefs.SaveHaveCoin(500);
    PrefsTest::WriteAll(StoreFile(), "#kvstore 1\nuserHaveCoinNum 500\n");  // lost its checksum
    PersistentStore restarted;
    // Open reports the failure, yet the store stays usable and acts as if empty. The single error
    // counted below comes from here; the loads add none.
    EXPECT_FALSE(restarted.Open(dir));
    TestPlayerPrefs after(restarted);
    for (const PrefCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((after.*c.load)(), c.freshValue);
    }
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PlayerPrefs, ValuesSavedByAnotherProcessAreThereAfterItEnds) {
    // Names the binary to start in place of this one; unset or empty falls back to the running
    // executable, through Linux's /proc.
    const char* self = std::getenv("CATROAD_TEST_HELPER");
    const std::string exe = self && *self ? self : "/proc/self/exe";
    // Everything the child needs is built before the fork: only exec runs in it.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(WRITER_ENV) + "=" + dir.string());
    // Pointers are taken only once env is complete: a later push_back could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execve(exe.c_str(), argv, envp.data());
        // Reached only if exec failed. _Exit keeps the child from running on into the parent's
        // tests and cleanup.
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 2 means the writer could not open its store, 127 that it was never started.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // SetUp opened the store while the folder was empty, so it is opened again to read what the
    // child wrote.
    ASSERT_TRUE(store.Open(dir));
    for (const PrefCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((prefs.*c.load)(), c.saved);
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
