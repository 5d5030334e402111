#pragma once
// The result dialog after a stage clear: names the stage, shows the share of perfect
// landings, counts the coins won up with a tick, then offers to double them for a video
// with a countdown that closes the offer by itself, and previews the next cat to buy.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Routine.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Image;
class Material;
class Text;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;
class CatPartsController;

class ScoreDetailController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    Engine::Text* TextStageClear = nullptr;
    Engine::Text* TextPercent = nullptr;
    Engine::Text* TextGetCoin = nullptr;
    Engine::Material* MatPercent = nullptr;
    Engine::GameObject* StarMeter = nullptr;
    Engine::GameObject* BtPlay = nullptr;
    Engine::Image* ImgMetarBack = nullptr;
    Engine::Image* ImgMetarMain = nullptr;
    Engine::Image* ImgBonusBt = nullptr;
    Engine::GameObject* BtBonusTap = nullptr;
    float waitTime = 5.0f;
    Engine::GameObject* ObjNextCat = nullptr;
    CatPartsController* nextCatController = nullptr;

    static constexpr Engine::Color METER_COLOR{0.8745098f, 0.35686275f, 0.58431375f, 1.0f};
    static constexpr float DIM_ALPHA = 0.5f;
    static constexpr float COUNT_STEP = 0.1f;
    static constexpr float COUNT_END_WAIT = 0.2f;
    static constexpr float METER_OFFSET_START = 0.31f;
    static constexpr float METER_OFFSET_RANGE = 0.19f;
    static constexpr Engine::Vector2 STAR_METER_POS_WITH_CAT{-100, -60};
    static constexpr Engine::Vector2 STAR_METER_POS_ALONE{0, -60};
    static constexpr Engine::Vector2 NEXT_CAT_POS_WITH_METER{150, -100};
    static constexpr Engine::Vector2 NEXT_CAT_POS_ALONE{0, -100};

    void Appear(int32_t clearPt, int32_t getCoin, int32_t stageNo, bool isNetConnect);
    void BtStartTap();
    void BtCoinupTap();
    void ReturnAd();
    void ReturnAd_Retire();

    // Mask offset of the meter at `pt` percent of the countdown.
    static float MeterOffset(float pt);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Inspection for tests and tools.
    float NowTime() const { return nowTime; }
    bool IsTimeDec() const { return isTimeDec; }
    bool IsWatchAd() const { return isWatchAd; }
    int32_t GetCoin() const { return getCoin; }
    int32_t GetCoinAd() const { return getCoinAd; }
    bool IsCoinUpTapped() const { return isCoinUpTapped; }
    bool IsCounting() const { return countRoutine.IsRunning(); }

  protected:
    // The answer goes to the manager; tests stand in for it.
    virtual void reportClearDialogClose(int32_t incentiveCoin, bool isCoinupDone);
    virtual int32_t userBuyCatId() const;

  private:
    enum class AfterCount { Offer, BonusDone };

    void timerWork(float dt);
    void meterRenew(float pt);
    void coStarCountup(int32_t startNum, int32_t endNum, AfterCount then);
    bool countStep(float dt);
    void nextAnimation();
    void bonusCountEnd();
    bool AppearNextCat();
    void clearDialogClose();
    void stopCount();
    void setAnchoredPos(Engine::GameObject* obj, Engine::Vector2 pos);
    void playTick();

    float nowTime = 0;
    bool isTimeDec = false;
    bool isWatchAd = false;
    int32_t getCoin = 0;
    int32_t getCoinAd = 0;
    bool isNetConnect = false;
    bool isCoinUpTapped = false;
    Engine::Sequence seqTapToStartBt;

    // The running count-up: shown value, its end, time since the last step.
    Engine::RoutineHandle countRoutine;
    int32_t countNow = 0;
    int32_t countEnd = 0;
    float countTimer = 0;
    bool countFinishing = false;
    AfterCount countThen = AfterCount::Offer;
};

}  // namespace GameScene
