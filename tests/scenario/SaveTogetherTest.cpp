// A change of several stored values is one write of the store: a purchase (cat, equipped
// cat, coins), a clear (best score, coins) and the close of its result dialog (coins, next
// stage). A kill between the saves of one change can then never keep half of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PersistentStore.h"
#include "game/screens/TutorialController.h"
#include "game/screens/UiController.h"
#include "scenario/GameFixture.h"
#include "scenario/GameProcess.h"

namespace {

using Engine::PersistentStore;
using GameScene::GameState;

class SaveTogether : public GameTest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        PersistentStore::SetAfterSaveHook([this] {
            PersistentStore::Values v;
            std::string error;
            PersistentStore::Parse(GameTest::ReadFile(dataDir / "prefs.txt"), v, error);
            writes.push_back(v);
        });
    }
    void TearDown() override {
        PersistentStore::SetAfterSaveHook({});
        GameFixture::TearDown();
    }
    // The keys of the "prefs" events traced since `from`, in order.
    std::vector<std::string> PrefsKeysSince(size_t from) const {
        std::vector<std::string> keys;
        const auto prefs = Events("prefs");
        for (size_t i = from; i < prefs.size(); ++i) keys.push_back(prefs[i].value("key", ""));
        return keys;
    }
    std::vector<PersistentStore::Values> writes;
};

TEST_F(SaveTogether, APurchaseAClearAndItsDialogCloseAreOneWriteEach) {
    SetStageFile(1, "0,L,1,No,No\n1,L,1,No,No\n");
    SetPref("userHaveCoinNum", 5000);
    BootAgreed(1);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Manager().TutorialController->BtTap();  // stage 1's how-to-play panel

    struct Step {
        const char* what;
        std::function<bool()> act;
        std::vector<std::string> keys;  // traced, in this order, by the one write
    } steps[] = {
        {"purchase",
         [&] {
             if (!Tap("BtDialogOpen")) return false;
             Run(1.5f);
             return Tap("CatParts_1");
         },
         {"userTakeCatNum", "userEquipCatId", "userHaveCoinNum"}},
        {"clear",
         [&] {
             Run(3);
             Tap("BtPlay");
             Run(1);
             return RunUntilState(GameState::Wait) && LayRoadTo(1) &&
                    RunUntil([&] { return Manager().IsStageClear(); });
         },
         {"userBestScorePt", "userHaveCoinNum"}},
        {"result dialog closed",
         [&] {
             return RunUntil(
                 [&] {
                     Tap("BtPlay");
                     return Manager().NowStageNo() == 2;
                 },
                 20);
         },
         {"userHaveCoinNum", "userNowStageNo"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        writes.clear();
        const size_t tracedBefore = Events("prefs").size();
        ASSERT_TRUE(s.act());
        Step();
        EXPECT_EQ(writes.size(), 1u);
        EXPECT_EQ(PrefsKeysSince(tracedBefore), s.keys);
        ASSERT_FALSE(writes.empty());
        for (const auto& key : s.keys) EXPECT_EQ(writes.back().at(key), Pref(key)) << key;
    }
    EXPECT_EQ(Pref("userTakeCatNum"), 1);
    EXPECT_EQ(Pref("userEquipCatId"), 1);
    EXPECT_EQ(Pref("userHaveCoinNum"), Manager().HaveCoinNum());
}

}  // namespace
