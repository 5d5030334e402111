// Every stored key and every remote integer at its extremes: a whole walk through play
// (collection, a clear with its result dialog, a fall with its continue dialog, the ad
// countdowns, the settings) runs without an arithmetic fault, the screens agree on what
// the value means, and what is stored equals what the game holds. Run under the sanitizer
// build, an overflow anywhere aborts the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/analytics/FirebaseClient.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/UiController.h"
#include "scenario/GameFixture.h"

namespace {

using GameScene::CatPartsController;
using GameScene::CatSelectController;
using GameScene::GameState;
using NativeSDK::FirebaseSDK::FirebaseClient;
using NativeSDK::FirebaseSDK::RemoteConfigDefaultMap;

constexpr const char* TWO_BLOCKS = "0,L,1,No,No\n1,L,1,No,No\n";

struct Case {
    std::string key;  // a stored key, or a remote one ("ad_border_...")
    int64_t value;
};

std::vector<Case> allCases() {
    struct Key {
        const char* name;
        std::vector<int64_t> bounds;  // the edges of what the game itself writes
    } stored[] = {
        {"userHaveCoinNum", {100, 101}},     {"userTakeCatNum", {1, 10, 11, 12}},
        {"userEquipCatId", {11, 12}},        {"userBestScorePt", {1}},
        {"userSoundSettingState", {1, 2}},   {"userVibSettingState", {1, 2}},
        {"userNowStageNo", {1, 1000, 1001}}, {"userAgree", {1, 2}},
    };
    std::vector<Case> cases;
    for (const Key& k : stored) {
        for (int64_t v : {int64_t{INT32_MIN}, int64_t{-1}, int64_t{0}, int64_t{INT32_MAX}})
            cases.push_back({k.name, v});
        for (int64_t v : k.bounds) cases.push_back({k.name, v});
    }
    // Remote values are 64-bit: past the int range on both sides too.
    for (const char* key :
         {GameScene::AdManager::KEY_BORDER_NO_INTERSTITIAL,
          GameScene::AdManager::KEY_BORDER_STAGE_CLEAR, GameScene::AdManager::KEY_BORDER_CONTINUE})
        for (int64_t v : {int64_t{INT64_MIN}, int64_t{INT32_MIN} - 1, int64_t{INT32_MIN},
                          int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{INT32_MAX},
                          int64_t{INT32_MAX} + 1, int64_t{INT64_MAX}})
            cases.push_back({key, v});
    return cases;
}

class StoredExtremes : public GameTest::GameFixture {
  protected:
    void Prepare(const Case& c) {
        for (const auto& e : std::filesystem::directory_iterator(
                 std::filesystem::path(CATROAD_SOURCE_DIR) / "resources" / "StageDataCsv")) {
            const std::string name = e.path().filename().string();
            SetStageFile(std::stoi(name.substr(name.rfind('_') + 1)), TWO_BLOCKS);
        }
        remote = {{GameScene::AdManager::KEY_BORDER_NO_INTERSTITIAL, int64_t{0}},
                  {GameScene::AdManager::KEY_BORDER_STAGE_CLEAR, int64_t{1}},
                  {GameScene::AdManager::KEY_BORDER_CONTINUE, int64_t{1}}};
        SetPref("userAgree", 1);
        if (c.key.starts_with("ad_border"))
            remote[c.key] = c.value;
        else
            SetPref(c.key, static_cast<int32_t>(c.value));
        FirebaseClient::Instance().SetRemoteConfigDefaults(&remote);
    }

    // Waits for play, agreeing to the terms when they are shown.
    bool ReachWait() {
        return RunUntil(
            [&] {
                if (Manager().NowGameState() == GameState::Wait) return true;
                Tap("BtAgree");
                Tap("BtNo");
                Tap("BtPlay");
                return false;
            },
            40);
    }

    // The last of the cats the collection shows as owned from cat 0 on (an equipped cat
    // past them, an odd stored value, shows as equipped but is not owned).
    int32_t CollectionLastOwned() {
        CatSelectController& cats = *Manager().CatSelectController;
        int32_t last = -1;
        for (size_t i = 0; i < cats.CatParts.size(); ++i) {
            const auto s = cats.CatParts[i]->NowState();
            if (s != CatPartsController::DisplayType::Take &&
                s != CatPartsController::DisplayType::Equip)
                break;
            last = static_cast<int32_t>(i);
        }
        return last;
    }

    void ExpectStoredEqualsHeld() {
        EXPECT_EQ(Pref("userHaveCoinNum", 0), Manager().HaveCoinNum());
        EXPECT_EQ(Pref("userNowStageNo", 1), Manager().NowStageNo());
    }

    RemoteConfigDefaultMap remote;
};

TEST_F(StoredExtremes, EveryKeyAndRemoteIntegerAtItsExtremesPlaysThrough) {
    for (const Case& c : allCases()) {
        SCOPED_TRACE(c.key + "=" + std::to_string(c.value));
        TearDown();
        runtime.Renew();
        SetUp();
        Prepare(c);
        Boot();
        ASSERT_TRUE(ReachWait());

        // The collection and the result dialog read the last cat bought alike.
        if (Manager().UiController->ActiveFooterBt() == GameScene::FooterBt::Tutorial)
            Manager().TutorialController->BtTap();  // stage 1's how-to-play panel
        ASSERT_TRUE(Tap("BtDialogOpen"));
        Run(1.5f);
        const int32_t owned = CollectionLastOwned();
        EXPECT_GE(owned, 0) << "cat 0 is always owned";
        EXPECT_EQ(owned, Manager().UserBuyCatId());
        ASSERT_TRUE(Tap("BtPlay"));
        ASSERT_TRUE(ReachWait());

        ASSERT_TRUE(LandOnBlock(1, true));
        ASSERT_TRUE(RunUntil([&] {
            return Manager().UiController->scoreDetailCtr->ObjNextCat->ActiveInHierarchy() ||
                   Manager().UiController->scoreDetailCtr->BtPlay->ActiveInHierarchy();
        }));
        Run(0.5f);
        GameScene::ScoreDetailController& result = *Manager().UiController->scoreDetailCtr;
        if (owned + 1 < CatSelectController::CAT_NUM) {
            ASSERT_TRUE(result.ObjNextCat->ActiveInHierarchy());
            EXPECT_EQ(result.nextCatController->CatData().CID, owned + 1)
                << "the dialog previews the cat after the last one owned";
        } else {
            EXPECT_FALSE(result.ObjNextCat->ActiveInHierarchy()) << "every cat is owned";
        }
        ASSERT_TRUE(ReachWait());
        ExpectStoredEqualsHeld();

        ASSERT_TRUE(LayShortRoad());
        ASSERT_TRUE(RunUntilState(GameState::ContinueDialog));
        ASSERT_TRUE(ReachWait());
        ExpectStoredEqualsHeld();

        ASSERT_TRUE(Tap("rectBtSetting"));
        Run(1);
        Tap("BtClose");
        Run(1);
    }
}

}  // namespace
