#pragma once
// The user data that survives a restart: eight integers over the persistent store. Every
// save is flushed before it returns; every load reads the store (nothing is cached here).
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/prefs/PersistentStore.h"

class TestPlayerPrefs : public Engine::Component {
  public:
    static constexpr std::string_view USER_HAVE_COIN_NUM_KEY = "userHaveCoinNum";
    static constexpr std::string_view USER_TAKE_CAT_NUM_KEY = "userTakeCatNum";
    static constexpr std::string_view USER_EQUIP_CAT_ID_KEY = "userEquipCatId";
    static constexpr std::string_view USER_BEST_SCORE_KEY = "userBestScorePt";
    static constexpr std::string_view USER_SOUND_STATE_KEY = "userSoundSettingState";
    static constexpr std::string_view USER_VIB_STATE_KEY = "userVibSettingState";
    static constexpr std::string_view USER_NOW_STAGE_NO_KEY = "userNowStageNo";
    static constexpr std::string_view USER_AGREE_DONE_KEY = "userAgree";

    // Works on the process-wide store.
    TestPlayerPrefs();
    explicit TestPlayerPrefs(Engine::PersistentStore& store);

    // Saves made while the returned guard lives are flushed once, together, when it ends:
    // a change of several values (a purchase) is never half on disk.
    [[nodiscard]] Engine::PersistentStore::Batch SaveTogether();

    void SaveHaveCoin(int setCoinNum);
    int LoadUserHaveCoinNum() const;
    void SaveTakeCatId(int takeNum);
    int LoadUserTakeCatNum() const;
    void SaveEquipCatId(int equipId);
    int LoadUserEquipCatId() const;
    void SaveBestScore(int saveScore);
    int LoadBestScore() const;
    void SaveSoundSetting(int isSoundActive);
    int LoadSoundSetting() const;
    void SaveVibSetting(int isVibActive);
    int LoadVibSetting() const;
    void SaveNowStage(int stageNo);
    int LoadNowStage() const;
    void SaveUserAgree(int isAgree);
    int LoadUserAgreeState() const;

  private:
    void save(std::string_view key, int value);
    int load(std::string_view key, int defaultValue) const;

    Engine::PersistentStore& store;
};
