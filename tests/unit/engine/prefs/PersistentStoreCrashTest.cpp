#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/prefs/PersistentStore.h"
#include "tests/support/PrefsTestSupport.h"

using Engine::PersistentStore;

namespace {

namespace fs = std::filesystem;

constexpr const char* KEYS[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};

// Saves every key with one rising number, as fast as it can, until it is killed.
[[noreturn]] void saveForever(const fs::path& dir, int32_t first) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::alarm(20);  // never outlive a broken test
    PersistentStore s;
    s.Open(dir);
    for (int32_t v = first;; ++v) {
        for (const char* k : KEYS) s.SetInt(k, v);
        s.Save();
    }
}

class StoreCrash : public PrefsTest::Fixture {};

TEST_F(StoreCrash, KillDuringSavesLeavesTheOldOrANewerWholeSet) {
    std::mt19937 timing(20240611);  // kill points only
    std::uniform_int_distribution<int> delayUs(200, 6000);
    int32_t last = 0;  // what every key held after the previous kill; 0 = nothing saved yet
    int cutMidSave = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(dir, last + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(timing)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        if (!PrefsTest::TempFileNames(dir).empty()) ++cutMidSave;

        PersistentStore s;
        ASSERT_TRUE(s.Open(dir));
        ASSERT_TRUE(errors.empty()) << errors.front();
        const int32_t now = s.GetInt(KEYS[0], 0);
        for (const char* k : KEYS) ASSERT_EQ(s.GetInt(k, 0), now) << k;
        ASSERT_GE(now, last);
        last = now;
        const std::vector<std::string> left = PrefsTest::FileNames(dir);
        ASSERT_TRUE(left.empty() || left == std::vector<std::string>{"prefs.txt"});
    }
    // The children really were saving (how often depends on how busy the machine is).
    EXPECT_GT(last, 0);
    RecordProperty("killed_with_temp_file", cutMidSave);
}

}  // namespace

namespace {

// Two processes saving into one folder (no lock between them) never show a reader a torn
// or empty file: each writes its own temp file and renames it whole.
TEST_F(StoreCrash, TwoWritersOnOneFolderNeverShowATornFile) {
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
        writers[i] = ::fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0) saveForever(dir, 1 + i * 1000000);
    }
    int reads = 0, bad = 0;
    std::string firstBad;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        if (!fs::exists(StoreFile())) continue;
        PersistentStore::Values values;
        std::string error;
        ++reads;
        if (!PersistentStore::Parse(PrefsTest::ReadAll(StoreFile()), values, error)) {
            if (bad++ == 0) firstBad = error;
        }
    }
    for (pid_t pid : writers) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    EXPECT_GT(reads, 0);
    EXPECT_EQ(bad, 0) << bad << " of " << reads << " reads failed, first: " << firstBad;
}

}  // namespace
