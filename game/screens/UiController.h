#pragma once
// The heads-up display over the playing field: score with the best-score badge, coins
// with the coin that flies to the counter, stage numbers and progress bar, the points
// popping up over crossed blocks, the black screen with its loading animation, the
// tutorial hint and the footer family. Also converts world positions to the canvas.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/screens/UiTypes.h"

namespace Engine {
class Animator;
class Camera;
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;
class ScoreDetailController;
class BlockController;
class CoinController;
class GetScoreController;

class UiController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    ScoreDetailController* scoreDetailCtr = nullptr;
    Engine::Text* textScore = nullptr;
    Engine::GameObject* imgBestScore = nullptr;
    Engine::Text* textNowStageNo = nullptr;
    Engine::Text* textNextStageNo = nullptr;
    Engine::Material* MatStageProgress = nullptr;
    Engine::Image* ImgProgressDotR = nullptr;
    Engine::GameObject* RectBackGroundColorAlpha = nullptr;
    Engine::Prefab CntupScore;
    std::vector<Engine::GameObject*> CntupScores;
    Engine::RectTransform* CntupScoreParent = nullptr;
    Engine::Text* textCoinCnt = nullptr;
    Engine::Text* textBestScore = nullptr;
    Engine::Prefab coin3dObj;
    int starNum = 10;
    std::vector<Engine::GameObject*> createStar;
    Engine::RectTransform* starParent = nullptr;
    Engine::GameObject* DisplayBlack = nullptr;
    Engine::Camera* MainCamera = nullptr;
    Engine::Camera* UiCamera = nullptr;
    Engine::RectTransform* RectTransformCanvas = nullptr;
    Engine::Animator* AniNowLoading = nullptr;
    Engine::GameObject* RectTutorialPlay = nullptr;
    Engine::Animator* AniTutorialPlay = nullptr;

    static constexpr int CNTUP_SCORE_NUM = 10;
    static constexpr float CNTUP_SCORE_OFFSET_Y = 80.0f;
    static constexpr std::array<const char*, 4> CHEER_WORDS = {"Wow", "Sweet", "Cool", "Great"};
    // Progress-bar mask offsets at the first and at the last block.
    static constexpr float PROGRESS_OFFSET_START = 0.74f;
    static constexpr float PROGRESS_OFFSET_RANGE = -0.22f;
    static constexpr float STAR_SCALE = 76.0f;
    static constexpr float STAR_JUMP_POWER = 200.0f;
    static constexpr float STAR_JUMP_TIME = 0.8f;
    static constexpr float STAR_WAIT = 0.05f;
    static constexpr float NOW_LOADING_DELAY = 0.2f;

    // Score and coins.
    void ScoreRenew(std::string_view setText);
    void BestScoreRecordRenew();
    void NowStageNoDraw(std::string_view setStageNo);
    void NextStageNoDraw(std::string_view setStageNo);
    void StageProgressBarRenew(int32_t nowBlock, int32_t maxBlock);
    void CoinRenew(int32_t coinNum);
    void CoinGetAnimation(Engine::Vector3 coinPos, int32_t coinNum);

    // Pops up the points over each crossed block (in crossing order) and returns them,
    // one per block that got a popup. The array is reused by the next call.
    const std::vector<int32_t>& GetScorePtAppear(const std::vector<BlockController*>& blocks);
    void CntupScoreAllHidden();

    // Result dialog.
    void DispDetailResult(bool isDispOn, int32_t perfectPt, int32_t getCoin);
    void StarBonusAfterWork(bool isAdWatch);

    // Screen-wide services.
    void DisplayBlackFadein(bool isActive, DisplayBlackType blackType);
    void PlayTutorialDispCtr(bool isDisp);
    void FooterTrgActive(FooterBt activeBt);
    void FooterAllApper();
    void FooterAllHidden();
    // The footer button whose dialog is open (None when none is).
    FooterBt ActiveFooterBt() const { return activeFooterBt; }
    // The point of `rect` (the canvas when null) that shows world position `trgPos`.
    Engine::Vector2 ResW2UiPos(Engine::Vector3 trgPos,
                               const Engine::RectTransform* rect = nullptr) const;
    static void LayerChange(Engine::GameObject& trgObj, std::string_view layerName);

    // Mask offset of the progress bar after block `nowBlock` of `maxBlock` blocks.
    static float ProgressOffset(int32_t nowBlock, int32_t maxBlock);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    // What the HUD reads of the manager; tests stand in for it.
    virtual int32_t calcAddScorePt(int32_t decPt) const;
    virtual bool isBonusMode() const;
    virtual int32_t nowStageNo() const;
    virtual int32_t loadBestScore() const;

  private:
    void createPools();
    void aniNowLoadingDispCtr(bool isDisp);

    Engine::Animator* aniDisplayBlack = nullptr;
    Engine::Sequence seqNowLoading;
    FooterBt activeFooterBt = FooterBt::None;
    bool poolsCreated = false;

    // One running sequence per flying coin, so each can be dropped with the scene.
    std::vector<Engine::Sequence> starSeqs;
    std::vector<GetScoreController*> cntupScoreCtrs;
    std::vector<CoinController*> starCoins;
    std::vector<int32_t> scorePts;
};

}  // namespace GameScene
