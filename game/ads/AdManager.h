#pragma once
// The game scene's one contact with ads: decides when an interstitial is due and plays the
// interstitial, the continue video and the coin-boost video, with game time frozen while
// an ad is up. Every outcome goes back to the game flow manager as one of its reports.
#include <string>

#include "engine/core/Component.h"
#include "game/ads/AdCallback.h"
#include "game/ads/AdDispLotType.h"

namespace Engine {
class GameObject;
}

namespace GameScene {

class GameSceneManager;

class AdManager : public Engine::Component {
  public:
    static constexpr const char* KEY_BORDER_NO_INTERSTITIAL = "ad_border_no_interstitial_ads";
    static constexpr const char* KEY_BORDER_STAGE_CLEAR = "ad_border_stage_clear";
    static constexpr const char* KEY_BORDER_CONTINUE = "ad_border_continue";

    GameSceneManager* manager = nullptr;
    Engine::GameObject* DummyAd = nullptr;  // placeholder ad panel; stays hidden

    void Start() override { init(); }

    void DummyAdDispCtr(bool isActive);
    // True when an interstitial is to be shown now for this opportunity.
    bool JudgeAdDisp(int stage, AdDispLotType lotType);
    void AdPlayStart(bool isStageClear);
    void AdContinue();
    void AdCoinUp();

  protected:
    // The manager's five ad reports.
    enum class Report {
        AdPlayStartEnd,
        AdContinueEnd,
        AdContinueRetire,
        AdCoinUpEnd,
        AdCoinUpRetire
    };
    // Hands one outcome to the manager.
    virtual void sendReport(Report report);

  private:
    void init();
    static int readBorder(const char* key);

    // Each play's callbacks report first, then put back the time scale the play started with.
    NativeSDK::MoPubSDK::AdFailCallback failReport(Report report, float backedUpTimeScale);
    NativeSDK::MoPubSDK::AdCloseCallback closeReport(Report report, float backedUpTimeScale);
    NativeSDK::MoPubSDK::AdRewardCallback rewardReport(Report report, float backedUpTimeScale);
    static float freezeTime();

    int noStageClearAdsCount = 0;
    int noContinueAdsCount = 0;
};

}  // namespace GameScene
