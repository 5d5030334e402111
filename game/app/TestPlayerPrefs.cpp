/*
 * Maps each saved value to one key and one default. The public savers and loaders come in pairs
 * that must use the same key, and they all go through the private save and load, so flushing and
 * fallback are decided in one place. Values are stored as given, with no range check.
 */
#include "game/app/TestPlayerPrefs.h"

#include "engine/prefs/PersistentStore.h"

namespace {
// Values of a fresh install.
constexpr int DEFAULT_HAVE_COIN_NUM = 0;
constexpr int DEFAULT_TAKE_CAT_NUM = 0;  // only cat 0 owned
constexpr int DEFAULT_EQUIP_CAT_ID = 0;
constexpr int DEFAULT_BEST_SCORE = 0;
// Sound and vibration start switched on, in the 1 = on, 0 = off form that the two switches take.
constexpr int DEFAULT_SOUND_STATE = 1;
constexpr int DEFAULT_VIB_STATE = 1;
// Starts at 1, unlike the cat values above, which start at 0.
constexpr int DEFAULT_NOW_STAGE_NO = 1;
constexpr int DEFAULT_AGREE_DONE = 0;
}  // namespace

TestPlayerPrefs::TestPlayerPrefs() : store(Engine::PersistentStore::Instance()) {}
// Only a reference is kept, so the store has to outlive this component.
TestPlayerPrefs::TestPlayerPrefs(Engine::PersistentStore& s) : store(s) {}

// The flush follows every write; for several values that belong together, hold a SaveTogether
// guard around the calls.
void TestPlayerPrefs::save(std::string_view key, int value) {
    store.SetInt(key, value);
    store.Save();
}

// Keep the result in a named variable: a discarded guard ends at once, and the saves after it are
// flushed one by one.
Engine::PersistentStore::Batch TestPlayerPrefs::SaveTogether() {
    return Engine::PersistentStore::Batch(store);
}

int TestPlayerPrefs::load(std::string_view key, int defaultValue) const {
    return store.GetInt(key, defaultValue);
}

void TestPlayerPrefs::SaveHaveCoin(int setCoinNum) {
    save(USER_HAVE_COIN_NUM_KEY, setCoinNum);
}
int TestPlayerPrefs::LoadUserHaveCoinNum() const {
    return load(USER_HAVE_COIN_NUM_KEY, DEFAULT_HAVE_COIN_NUM);
}

void TestPlayerPrefs::SaveTakeCatId(int takeNum) {
    save(USER_TAKE_CAT_NUM_KEY, takeNum);
}
int TestPlayerPrefs::LoadUserTakeCatNum() const {
    return load(USER_TAKE_CAT_NUM_KEY, DEFAULT_TAKE_CAT_NUM);
}

void TestPlayerPrefs::SaveEquipCatId(int equipId) {
    save(USER_EQUIP_CAT_ID_KEY, equipId);
}
int TestPlayerPrefs::LoadUserEquipCatId() const {
    return load(USER_EQUIP_CAT_ID_KEY, DEFAULT_EQUIP_CAT_ID);
}

void TestPlayerPrefs::SaveBestScore(int saveScore) {
    save(USER_BEST_SCORE_KEY, saveScore);
}
int TestPlayerPrefs::LoadBestScore() const {
    return load(USER_BEST_SCORE_KEY, DEFAULT_BEST_SCORE);
}

void TestPlayerPrefs::SaveSoundSetting(int isSoundActive) {
    save(USER_SOUND_STATE_KEY, isSoundActive);
}
int TestPlayerPrefs::LoadSoundSetting() const {
    return load(USER_SOUND_STATE_KEY, DEFAULT_SOUND_STATE);
}

void TestPlayerPrefs::SaveVibSetting(int isVibActive) {
    save(USER_VIB_STATE_KEY, isVibActive);
}
int TestPlayerPrefs::LoadVibSetting() const {
    return load(USER_VIB_STATE_KEY, DEFAULT_VIB_STATE);
}

void TestPlayerPrefs::SaveNowStage(int stageNo) {
    save(USER_NOW_STAGE_NO_KEY, stageNo);
}
int TestPlayerPrefs::LoadNowStage() const {
    return load(USER_NOW_STAGE_NO_KEY, DEFAULT_NOW_STAGE_NO);
}

void TestPlayerPrefs::SaveUserAgree(int isAgree) {
    save(USER_AGREE_DONE_KEY, isAgree);
}
int TestPlayerPrefs::LoadUserAgreeState() const {
    return load(USER_AGREE_DONE_KEY, DEFAULT_AGREE_DONE);
}
