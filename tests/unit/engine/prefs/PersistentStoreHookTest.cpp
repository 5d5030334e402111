/*
 * Checks when the after-save hook runs and what it finds on disk. The fixture installs a hook that
 * reads the store's file on each call into a list, so the list's length gives the number of writes
 * and its entries their content. The tests cover plain saves, saves that fail, and batches, where
 * saves are held back until the outermost batch ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/prefs/PersistentStore.h"
#include "tests/support/PrefsTestSupport.h"

using Engine::PersistentStore;

namespace {

namespace fs = std::filesystem;

// The browser copies the store's file into IndexedDB from this hook, so it must run after
// every save that reached the disk, see that save's file, and stay quiet otherwise.
class StoreAfterSaveHook : public PrefsTest::Fixture {
  protected:
    void SetUp() override {
        PrefsTest::Fixture::SetUp();
        // The hook belongs to the class and not to one store, so it is in place before a test
        // creates any.
        PersistentStore::SetAfterSaveHook([this] {
            seen.push_back(fs::exists(StoreFile()) ? PrefsTest::ReadAll(StoreFile()) : "");
        });
    }
    // The hook holds a pointer to this fixture and must be gone before the fixture is; left in
    // place, a later test's save would call into a dead object.
    void TearDown() override {
        PersistentStore::SetAfterSaveHook({});
        PrefsTest::Fixture::TearDown();
    }
    std::vector<std::string> seen;  // the store's file as each call found it
};

TEST_F(StoreAfterSaveHook, RunsOncePerWrittenSaveAndSeesThatSave) {
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    for (int coins : {10, 20, 30}) {
        SCOPED_TRACE(coins);
        s.SetInt("coins", coins);
        ASSERT_TRUE(s.Save());
        ASSERT_FALSE(seen.empty());
        PersistentStore::Values stored;
        std::string error;
        ASSERT_TRUE(PersistentStore::Parse(seen.back(), stored, error)) << error;
        // Parsing what the hook saw proves that it ran after the new file was in place: a hook run
        // too early would find the previous number, or no file at all.
        EXPECT_EQ(stored.at("coins"), coins);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(StoreAfterSaveHook, SilentWhenNothingReachedTheDisk) {
    struct Case {
        const char* name;
        bool open;
        bool removeFolder;
    };
    const Case cases[] = {
        {"memory-only store", false, false},
        {"folder gone since it was opened", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        PersistentStore s;
        if (c.open) {
            ASSERT_TRUE(s.Open(dir));
        }
        // Removed only after Open, so the store still believes that it has a folder and the
        // failure comes from the write itself.
        if (c.removeFolder) fs::remove_all(dir);
        s.SetInt("coins", 5);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(seen.empty());
        // Puts the folder back for the next case and for the fixture's cleanup.
        fs::create_directories(dir);
    }
}

}  // namespace

namespace {

// A change of several keys: traced save by save, written once, all keys together.
TEST_F(StoreAfterSaveHook, SavesInABatchReachTheDiskInOneWriteWhenItEnds) {
    std::vector<std::string> traced;
    Engine::Trace::SetSink([&](const std::string& l) { traced.push_back(l); });
    PersistentStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetInt("coins", 500);
    ASSERT_TRUE(s.Save());
    const std::string before = PrefsTest::ReadAll(StoreFile());
    seen.clear();
    traced.clear();
    {
        PersistentStore::Batch outer(s);
        s.SetInt("cat", 1);
        // False here means put off, not failed: the value stays in memory and is written when the
        // outer batch ends.
        EXPECT_FALSE(s.Save()) << "not on disk yet";
        {
            PersistentStore::Batch inner(s);
            s.SetInt("equip", 1);
            s.Save();
        }
        EXPECT_TRUE(seen.empty()) << "an inner batch does not write";
        s.SetInt("coins", 400);
        s.Save();
        EXPECT_EQ(PrefsTest::ReadAll(StoreFile()), before);
        // One line for each of cat, equip and coins, although nothing has been written yet.
        EXPECT_EQ(traced.size(), 3u) << "each save traces when it is made";
    }
    // The sink refers to a local list, so it is taken out before the list goes away.
    Engine::Trace::ClearSink();
    ASSERT_EQ(seen.size(), 1u);
    PersistentStore::Values values;
    std::string error;
    ASSERT_TRUE(PersistentStore::Parse(seen.front(), values, error)) << error;
    // The single write holds the latest values: coins is 400, not the 500 saved before the batch.
    EXPECT_EQ(values, (PersistentStore::Values{{"cat", 1}, {"coins", 400}, {"equip", 1}}));

    { PersistentStore::Batch idle(s); }
    EXPECT_EQ(seen.size(), 1u) << "a batch without saves writes nothing";
}

}  // namespace
