#pragma once
// The one coordinator of the game scene: holds every controller, owns the stage state
// (stage number, the cat's block, score, bonus chain, coins) and drives one attempt from
// the first block to a clear or a fall through a single GameState. Controllers do their
// own animations and report back through the Receive / Recieve methods; the manager
// decides what happens next.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/play_field/GameState.h"

class TestPlayerPrefs;

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace GameScene {

class StageCsvReader;
class BlockPutController;
class RoadController;
class CameraController;
class PlayerController;
class UiController;
class ContinueController;
class CatSelectController;
class SettingsController;
class TutorialController;
class BlockColorController;
class BackgroundController;
class EffectManager;
class StageDataManager;
class SoundController;
class VibController;
class LegalController;
class AdManager;
class BlockController;

class GameSceneManager : public Engine::Component {
  public:
    // The scene's single instances, set when the scene is built.
    GameScene::StageCsvReader* StageCsvReader = nullptr;
    GameScene::BlockPutController* BlockPutController = nullptr;
    GameScene::RoadController* RoadController = nullptr;
    GameScene::CameraController* CameraController = nullptr;
    GameScene::PlayerController* PlayerController = nullptr;
    GameScene::UiController* UiController = nullptr;
    GameScene::ContinueController* ContinueController = nullptr;
    GameScene::CatSelectController* CatSelectController = nullptr;
    GameScene::SettingsController* SettingsController = nullptr;
    GameScene::TutorialController* TutorialController = nullptr;
    GameScene::BlockColorController* BlockColorController = nullptr;
    GameScene::BackgroundController* BackgroundController = nullptr;
    GameScene::EffectManager* EffectManager = nullptr;
    GameScene::StageDataManager* StageDataManager = nullptr;
    GameScene::SoundController* SoundController = nullptr;
    GameScene::VibController* VibController = nullptr;
    GameScene::LegalController* LegalController = nullptr;
    GameScene::AdManager* AdManager = nullptr;
    // The persistent user data.
    ::TestPlayerPrefs* TestPlayerPrefs = nullptr;
    // The node the cat is placed under.
    Engine::Transform* GameStage = nullptr;
    // The full-screen tap area whose press and release go to the road.
    Engine::GameObject* rectTapArea = nullptr;

    // Frame-rate target.
    static constexpr int FRAME_RATE = 45;

    int32_t NowStageNo() const { return nowStageNo; }
    int32_t HereBlockNo() const { return hereBlockNo; }
    int32_t NowScore() const { return nowScore; }
    bool IsBonusMode() const { return isBonusMode; }
    int32_t SuccessChainNum() const { return successChainNum; }
    int32_t HaveCoinNum() const { return haveCoinNum; }
    const std::vector<BlockController*>& Blocks() const { return blocks; }
    GameState NowGameState() const { return nowGameState; }
    int32_t UserBuyCatId() const { return userBuyCatId; }

    void GameStateChange(GameState state);

    // Reports of the controllers.
    void ReceiveRoadDownEnd();
    void ReceivePlayerMoveEnd();
    void ReceiveCameraMoveEnd();
    void ReceiveStageFail();
    void RecieveContinueSelect(bool isContinueOn);
    void RecieveClearDialogClose(int32_t incentiveCoin, bool isCoinupDone);
    void RecieveLegalEnd();
    void RecieveAdPlayStartEnd();
    void RecieveAdContinueEnd();
    void RecieveAdContinueRetire();
    void RecieveAdCoinUpEnd();
    void RecieveAdCoinUpRetire();

    void CatSelectDialogOpen();
    void CatSelectDialogClose();
    void DisplayTapAreaActiveCtr(bool isActive);
    void DebugMoveToDesiredStage(int32_t stage);

    // Score, chain and coin bookkeeping.
    int32_t CalcAddScorePt(int32_t decPt) const;
    int32_t CalcStagePerfectPercent() const;
    int32_t CalcIncentiveCoin(int32_t pt) const;
    void CoinCntupWork(Engine::Vector3 pos);
    void HaveCoinNumSave();
    void CatBuy(int32_t afterCoinNum);
    void UserBuyCatIdRecord(int32_t setId);

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Inspection for tests and tools.
    int32_t NextBlockNo() const { return nextBlockNo; }
    int32_t MaxBlockNum() const { return maxBlockNum; }
    int32_t JustSuccessCnt() const { return justSuccessCnt; }
    int32_t PreStageId() const { return preStageId; }
    bool IsContinuePlay() const { return isContinuePlay; }
    bool IsStageClear() const { return isStageClear; }
    bool IsCoinUp() const { return isCoinUp; }
    const std::vector<int32_t>& GetScores() const { return getScores; }

  private:
    void resetAttemptValues();
    void stageCreate();
    void uiInit();
    void stageOneWork();
    void beginPlay();
    void playerMoveStart(bool isSuccess);
    void clearCheck();
    void stageClear();
    void stageFail();
    void continueDialogOpen();
    int32_t stageRandomSelect();
    void stageRestart();
    void stageContinueRestart();
    bool CheckStartAd(bool wasStageClear) const;
    void addScore();
    bool bestScoreRecord();
    void loadCoinNum();
    void setScore(int32_t score);
    void setCoins(int32_t coins);
    void report(std::string_view name) const;
    // A timed step on the game clock, dropped with the manager.
    void after(float seconds, std::function<void()> step);

    int32_t nowStageNo = 1;
    int32_t preStageId = 0;
    int32_t hereBlockNo = 0;
    int32_t nextBlockNo = 0;
    int32_t maxBlockNum = 0;
    int32_t nowScore = 0;
    bool isBonusMode = false;
    int32_t successChainNum = 0;
    int32_t justSuccessCnt = 0;
    std::vector<int32_t> getScores;
    int32_t haveCoinNum = 0;
    bool isContinuePlay = false;
    bool isStageClear = false;
    bool isCoinUp = false;
    int32_t perfectNum = 0;
    std::vector<BlockController*> blocks;
    GameState nowGameState = GameState::None;
    int32_t userBuyCatId = 0;

    // The crossed and the reached blocks of the last landing.
    std::vector<BlockController*> landingGroup;
};

}  // namespace GameScene
