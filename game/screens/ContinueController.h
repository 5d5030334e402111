#pragma once
// The dialog after a lost stage: with a continue on offer it shows how far the stage got,
// a Yes button (a video buys a continue from the cat's block) and a countdown that answers
// No by itself; otherwise, or after a video that was not watched to the end, the score of
// the attempt, the best score and only No.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Image;
class Material;
class Text;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

class ContinueController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    Engine::GameObject* ContinueMain = nullptr;
    Engine::GameObject* BtYes = nullptr;
    Engine::GameObject* BtNo = nullptr;
    Engine::Text* TextNowScore = nullptr;
    Engine::Text* TextBestScore = nullptr;
    Engine::Image* ImgMeterBack = nullptr;
    Engine::Image* ImgMeterMain = nullptr;
    Engine::Text* textStagePassed = nullptr;
    Engine::Material* matMeter = nullptr;
    Engine::GameObject* BtYesTapArea = nullptr;
    float waitTime = 5.0f;

    static constexpr Engine::Color METER_COLOR{0.5176471f, 0.57254905f, 1.0f, 1.0f};
    static constexpr float DIM_ALPHA = 0.5f;
    static constexpr float BT_NO_DELAY = 1.5f;

    void DialogOpen(int32_t nowBlock, int32_t maxBlock, bool isContinue, bool isNetConnect);
    void DialogClose();
    void TapContinueYes();
    void TapContinueNo();
    void ContinueRetire();

    // The share of the stage passed, as shown before "% PASSED".
    static int32_t PassedPercent(int32_t nowBlock, int32_t maxBlock);
    // Mask offset of the meter after `nowTime` of `waitTime` seconds.
    float MeterOffset(float nowTime) const;

    void Update() override;
    void OnDestroy() override;

    // Inspection for tests and tools.
    float NowTime() const { return nowTime; }
    bool IsWait() const { return isWait; }
    bool IsContinueTapped() const { return isContinueTapped; }
    float MeterMin() const { return meterMin; }
    float MeterMax() const { return meterMax; }

  protected:
    // The answer goes to the manager; tests stand in for it.
    virtual void reportContinueSelect(bool isContinueOn);
    virtual int32_t nowScore() const;
    virtual int32_t bestScore() const;

  private:
    void meterUpdate(float dt);
    void setMeter(float offsetX);
    void showScores();
    void setYesTapArea(bool active);
    void stopWait();

    float nowTime = 0;
    bool isWait = false;
    float meterMin = 0.5f;
    float meterMax = 0.31f;
    bool isContinueTapped = false;
    Engine::Sequence seqBtNo;
};

}  // namespace GameScene
