/*
 * Runs an attempt as a chain of reports, each of which starts the step that leads to the next. A
 * landed road updates the chain and sends the cat off; the end of the cat's move adds the points;
 * the end of the camera move either lays the next road or clears the stage. A loss leads to the
 * continue dialog, and from there to an ad and a resumed attempt or to a rebuilt stage. The steps
 * share hereBlockNo, nextBlockNo and blocks, so stageCreate must fill the block list before
 * anything places the cat. Coins picked up on the field stay in memory until a clear or a loss
 * stores them.
 */
#include "game/play_field/GameSceneManager.h"

#include <algorithm>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "game/ads/AdDispLotType.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppMoPubClient.h"
#include "game/ads/MoPubInteractionServer.h"
#include "game/analytics/AppAdjustClient.h"
#include "game/analytics/AppFirebaseClient.h"
#include "game/app/SoundController.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/app/VibController.h"
#include "game/play_field/BackgroundController.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/EffectManager.h"
#include "game/play_field/PlayerController.h"
#include "game/play_field/RoadController.h"
#include "game/play_field/ScoreRules.h"
#include "game/play_field/StageDataManager.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/ContinueController.h"
#include "game/screens/LegalController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/UiController.h"

namespace GameScene {
namespace {

using AppNativeSDKClient::AppAdjustClient;
using AppNativeSDKClient::AppFirebaseClient;
using AppNativeSDKClient::AppMoPubClient;
using AppNativeSDKClient::VirtualCurrencyName;

// Indexed by perfectNum, which must therefore stay within 0 to 2.
constexpr const char* PERFECT_SOUNDS[3] = {"MyCat_phit1", "MyCat_phit2", "MyCat_phit3"};

bool isNetConnect() {
    return Engine::Host::InternetReachability() != Engine::NetworkReachability::NotReachable;
}

}  // namespace

// Lifecycle.

void GameSceneManager::Awake() {
    Engine::Time::SetTargetFrameRate(FRAME_RATE);
    getScores.reserve(32);
    landingGroup.reserve(32);
    blocks.reserve(32);
}

// The order matters: the coins and the stage number are loaded before the stage is built from them
// and the UI draws them, and the block list must exist before the cat is put on its first entry.
void GameSceneManager::Start() {
    UiController->DisplayBlackFadein(true, DisplayBlackType::BlackFadeIn);

    // A stored value other than 0 or 1 leaves the controller's own default in force; the sound
    // setting below works the same way.
    const int32_t vib = TestPlayerPrefs->LoadVibSetting();
    if (vib == 1) VibController->isVibActive = true;
    if (vib == 0) VibController->isVibActive = false;
    const int32_t sound = TestPlayerPrefs->LoadSoundSetting();
    if (sound == 1) SoundController->isSoundPlay = true;
    if (sound == 0) SoundController->isSoundPlay = false;

    SoundController->BgmCtr(true);

    loadCoinNum();
    // A stored number from outside the game's range (a damaged or edited store) would
    // overflow the next-stage arithmetic; play resumes within 1…1000.
    nowStageNo = std::clamp(TestPlayerPrefs->LoadNowStage(), 1, ScoreRules::MAX_STAGE_NO);
    userBuyCatId = CatSelectController::LastBoughtCatOf(TestPlayerPrefs->LoadUserTakeCatNum());
    CatSelectController->Init();

    // Sets hereBlockNo to 0, which PutPlayer below uses as its index into blocks.
    resetAttemptValues();

    stageCreate();
    RoadController->NewRoadPut();
    PlayerController->Init();
    PlayerController->PutPlayer(*blocks[static_cast<size_t>(hereBlockNo)]);

    uiInit();

    BackgroundController->Init(Engine::GameObject::Find("BackGround_base"));
    BackgroundController->BackgroundReset();

    stageOneWork();

    // The terms show only on stage 1 with a stored agreement of 0. In that case beginPlay is left
    // to RecieveLegalEnd, and the state stays None until the page opens half a second later.
    if (nowStageNo != 1 || TestPlayerPrefs->LoadUserAgreeState() != 0) {
        LegalController->PageActive(false, LegalController::PageType::Terms);
        beginPlay();
    } else {
        // First start: the terms come first; no touch counts until they show.
        if (UiController->RectBackGroundColorAlpha)
            UiController->RectBackGroundColorAlpha->SetActive(false);
        LegalController->PageActive(false, LegalController::PageType::Terms);
        after(0.5f, [this] {
            LegalController->PageActive(true, LegalController::PageType::Terms);
            GameStateChange(GameState::Legal_Terms);
        });
    }
}

void GameSceneManager::OnDestroy() {
    // Pending timed steps must not outlive the scene.
    Engine::Tweens::KillTarget(this);
}

// Steps run later and capture the manager, so they read its fields as they are when the step
// fires, not when it was scheduled. A value that may change in between has to be captured by copy.
void GameSceneManager::after(float seconds, std::function<void()> step) {
    Engine::Sequence seq =
        Engine::Sequence::Create().AppendInterval(seconds).AppendCallback(std::move(step));
    // This tag is what lets OnDestroy find and kill the step.
    seq.Handle().SetTarget(this);
}

void GameSceneManager::report(std::string_view name) const {
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("report", {{"name", name}});
}

// Setting the current state again does nothing, so the trace holds only real changes.
void GameSceneManager::GameStateChange(GameState state) {
    if (state == nowGameState) return;
    nowGameState = state;
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("state", {{"to", GameStateName(state)}});
}

// Attempt set-up.

void GameSceneManager::resetAttemptValues() {
    if (isStageClear)
        isStageClear = false;  // a clear carries the score into the next stage
    else
        setScore(0);
    hereBlockNo = 0;
    successChainNum = 0;
    justSuccessCnt = 0;
    isBonusMode = false;
    perfectNum = 0;
    isContinuePlay = false;
    isCoinUp = false;
}

// Builds the stage for the current nowStageNo, so a new number must be set before the call. The
// previous stage id goes in with the number, and the id chosen is kept for the next call.
void GameSceneManager::stageCreate() {
    BlockColorController->BlockColorSetting();
    const int32_t id = StageDataManager->ResStageId(nowStageNo, preStageId);
    preStageId = id;
    BlockPutController->StageCreate(id);
    blocks.assign(BlockPutController->PutBlocks.begin(), BlockPutController->PutBlocks.end());
    // The count includes the starting block at index 0: with 10 blocks the goal is index 9.
    maxBlockNum = static_cast<int32_t>(blocks.size());
}

void GameSceneManager::uiInit() {
    UiController->ScoreRenew(std::to_string(nowScore));
    UiController->NowStageNoDraw(std::to_string(nowStageNo));
    // The stage a clear leads to: the last stage leads to itself.
    UiController->NextStageNoDraw(std::to_string(ScoreRules::NextStageNo(nowStageNo)));
    UiController->StageProgressBarRenew(hereBlockNo, maxBlockNum);
    UiController->CoinRenew(haveCoinNum);
    UiController->DispDetailResult(false, 0, 0);
    UiController->BestScoreRecordRenew();
    CatSelectController->DialogClose();
    CatSelectController->BtCatDialogDispCtr(true);
    SettingsController->Init();
}

void GameSceneManager::stageOneWork() {
    if (nowStageNo == 1) {
        TutorialController->FirstPlay();
        UiController->PlayTutorialDispCtr(true);
    } else {
        UiController->PlayTutorialDispCtr(false);
    }
}

// The common way into play after a start, a restart, an ad, a continue or the agreed terms. A
// continue therefore logs another level start for the same stage, matching the level end that the
// loss logged.
void GameSceneManager::beginPlay() {
    GameStateChange(GameState::Wait);
    AppFirebaseClient::LogEventLevelStart(nowStageNo);
    AppMoPubClient::PreloadContinueInterstitialAd();
}

// One landing.

void GameSceneManager::ReceiveRoadDownEnd() {
    report("ReceiveRoadDownEnd");
    const RoadSuccessData r = RoadController->IsRoadDownSuccess();
    // Landing on the very next block means no jumped blocks: from block 3, JumpBlockCnt 0 gives 4
    // and JumpBlockCnt 1 gives 5.
    nextBlockNo = hereBlockNo + r.JumpBlockCnt + 1;

    // The rules work on a copy of the chain that is then written back, for misses as well as hits.
    // This comes before the effects and the scoring below, so they see the chain with this landing
    // counted.
    ChainState chain{isBonusMode, successChainNum, justSuccessCnt};
    ScoreRules::ApplyLanding(chain, r);
    isBonusMode = chain.isBonusMode;
    successChainNum = chain.successChainNum;
    justSuccessCnt = chain.justSuccessCnt;

    EffectManager->EffBgStarlineAppear(isBonusMode);
    // Needs nextBlockNo, which a successful move uses as its goal.
    playerMoveStart(r.IsSuccess);

    const int32_t last = maxBlockNum - 1;
    // A miss may point past the goal, hence the second bound: with 10 blocks, standing on 8 and
    // jumping one gives 10, and the loop stops at 9.
    for (int32_t i = hereBlockNo + 1; i <= nextBlockNo && i <= last; ++i)
        blocks[static_cast<size_t>(i)]->KillBlockMove(r.IsSuccess);

    // On a miss hereBlockNo keeps the last block reached, which is where a continue puts the cat
    // back.
    if (!r.IsSuccess) {
        BlockPutController->BlockMoveStop();
        return;
    }

    // Holds the crossed blocks and the reached one: going from 3 to 5 collects 4 and 5. A success
    // must mean that nextBlockNo is a real index, since the bound used above is not applied from
    // here on.
    landingGroup.clear();
    for (int32_t i = hereBlockNo + 1; i <= nextBlockNo; ++i)
        landingGroup.push_back(blocks[static_cast<size_t>(i)]);
    // The points are only kept here; addScore puts them into the score when the cat arrives.
    getScores = UiController->GetScorePtAppear(landingGroup);

    BlockController& reached = *blocks[static_cast<size_t>(nextBlockNo)];
    if (r.IsJustpoint) {
        EffectManager->EffBlockJustAppear(reached.BasePos(), successChainNum);
        SoundController->PlaySound(SoundController::SoundType::SE,
                                   PERFECT_SOUNDS[static_cast<size_t>(perfectNum)], 1, 0.5f);
        // Stepped after the sound is chosen, so the first just hit of a run plays entry 0. An
        // ordinary hit starts the run over.
        perfectNum = ScoreRules::NextPerfectNum(perfectNum);
    } else {
        perfectNum = 0;
        SoundController->PlaySound(SoundController::SoundType::SE, "MyCat_hit", 1, 0.5f);
    }

    const GameScene::BlockData& data = reached.BlockData();
    if (data.IsMove && data.MoveVec == MoveType::FrontAndBack) {
        // The block glides home; refit the road so its end keeps its offset from
        // the centre. Measured along the ground: the road end stands ROAD_PUT_Y
        // above the block.
        Engine::Vector3 p = reached.GetTransform().Position();
        const Engine::Vector3 f = reached.GetTransform().Forward();
        Engine::Vector3 e = RoadController->ResNowRoadEndPos();
        // Flattening the height first keeps the ROAD_PUT_Y difference out of the distance.
        e.y = p.y;
        const float addDis = Engine::Vector3::Distance(p, e);
        const Engine::Vector3 toEnd = (e - p).Normalized();
        // For a block at z 10 facing +z with the road end at z 9.6, addDis is 0.4 and the
        // direction is -z. The dot product is -1, so the end lies before the centre. The offset is
        // taken from the block's present position, but the resize is given its home position.
        const bool isBefore = Engine::Vector3::Dot(toEnd, f) < 0;  // angle over 90 degrees
        RoadController->RoadResize(reached.BasePos(), addDis, isBefore);
    }

    // Moved only now, because the loops above still needed the old block as their start. The goal
    // check and the delayed camera step below need the new one.
    hereBlockNo = nextBlockNo;
    BlockPutController->ChangeJustpointW();
    BlockPutController->SuccessBlockColorChange(r.IsJustpoint, landingGroup);
    if (hereBlockNo >= maxBlockNum - 1)
        EffectManager->EffGoalBlock(true, blocks[static_cast<size_t>(hereBlockNo)]);
    VibController->VibOn(50);

    const float cameraMoveTime = ScoreRules::CameraMoveTime(PlayerController->MoveTime());
    // The move time is fixed now, while the block is looked up when the delay ends.
    after(ScoreRules::CAMERA_FOLLOW_DELAY, [this, cameraMoveTime] {
        GameStateChange(GameState::CameraMove);
        CameraController->CameraMove(*blocks[static_cast<size_t>(hereBlockNo)], cameraMoveTime);
        // Progress is counted in steps between blocks, one fewer than the blocks: 10 blocks make 9
        // steps.
        BackgroundController->BgProgressAnime(hereBlockNo, maxBlockNum - 1);
    });
}

// A successful move ends on the reached block. A miss sends the cat to the end of the road
// instead, at the fixed height PlayerPosY rather than the height of the road end.
void GameSceneManager::playerMoveStart(bool isSuccess) {
    GameStateChange(GameState::PlayerMove);
    Engine::Vector3 goal;
    if (isSuccess) {
        goal = PlayerController->AdjustPlayerPos(nextBlockNo);
    } else {
        const Engine::Vector3 e = RoadController->ResNowRoadEndPos();
        goal = {e.x, PlayerController::PlayerPosY, e.z};
    }
    PlayerController->PlayerMove(goal, isSuccess);
}

// hereBlockNo already names the reached block, so the progress bar can be drawn from it directly.
void GameSceneManager::ReceivePlayerMoveEnd() {
    report("ReceivePlayerMoveEnd");
    UiController->StageProgressBarRenew(hereBlockNo, maxBlockNum);
    addScore();
    SoundController->PlaySound(SoundController::SoundType::SE, "MyCat_mew", 1, 0.5f);
    // On the goal block there is no next block to turn to.
    if (hereBlockNo + 1 < static_cast<int32_t>(blocks.size()))
        PlayerController->PlayerForwardChange(
            blocks[static_cast<size_t>(hereBlockNo + 1)]->GetTransform(), true);
}

void GameSceneManager::ReceiveCameraMoveEnd() {
    report("ReceiveCameraMoveEnd");
    clearCheck();
}

void GameSceneManager::clearCheck() {
    if (hereBlockNo >= maxBlockNum - 1) {
        stageClear();
    } else {
        // Goes straight to Wait instead of through beginPlay: the attempt is still running, so no
        // level start is logged.
        GameStateChange(GameState::Wait);
        RoadController->NewRoadPut();
    }
}

// Clear.

void GameSceneManager::stageClear() {
    // Read again in stageRestart, where it selects the kind of ad and makes the reset keep the
    // score.
    isStageClear = true;
    // Both results are worked out now and handed to the dialog. The reward coins are added only in
    // RecieveClearDialogClose.
    const int32_t perfectPt = CalcStagePerfectPercent();
    const int32_t incentiveCoin = CalcIncentiveCoin(perfectPt);
    {
        // Held to the end of the block so that the best score and the coins picked up on the field
        // are saved as one change.
        const auto together = TestPlayerPrefs->SaveTogether();
        if (bestScoreRecord()) AppFirebaseClient::LogEventPostScore(nowScore, 0, std::nullopt);
        UiController->BestScoreRecordRenew();
        HaveCoinNumSave();
    }

    EffectManager->EffClearCtr(true);
    SoundController->PlaySound(SoundController::SoundType::SE, "MyCat_clear", 1, 0.5f);
    DisplayTapAreaActiveCtr(false);
    VibController->VibOn(300);
    PlayerController->CatGoalMotion();

    after(2.0f, [this, perfectPt, incentiveCoin] {
        UiController->DispDetailResult(true, perfectPt, incentiveCoin);
    });

    AppFirebaseClient::LogEventLevelEnd(nowStageNo, true);
    AppAdjustClient::TrackStageClearEvent(nowStageNo);
    AppMoPubClient::PreloadStageClearInterstitialAd();
}

// With isCoinupDone set, neither the reward nor the next stage is handled here: the ad runs first,
// and its end is passed on to the score detail screen. Without it, the reward is paid, the next
// stage number is stored, and the stage is built and started.
void GameSceneManager::RecieveClearDialogClose(int32_t incentiveCoin, bool isCoinupDone) {
    report("RecieveClearDialogClose");
    isCoinUp = isCoinupDone;
    if (isCoinUp) {
        GameStateChange(GameState::AdPlay);
        AdManager->AdCoinUp();
        return;
    }
    {
        // The reward and the next stage number are one change.
        const auto together = TestPlayerPrefs->SaveTogether();
        setCoins(ScoreRules::AddCoins(haveCoinNum, incentiveCoin));
        UiController->CoinRenew(haveCoinNum);
        HaveCoinNumSave();
        AppFirebaseClient::LogEventEarnVirtualCurrency(VirtualCurrencyName::Star, incentiveCoin);
        DisplayTapAreaActiveCtr(true);
        // Must come before stageCreate, which builds whatever stage nowStageNo names.
        nowStageNo = stageRandomSelect();
    }
    stageCreate();
    stageRestart();
}

// Nothing is random here: the next number follows from the current one and is stored at once.
int32_t GameSceneManager::stageRandomSelect() {
    const int32_t next = ScoreRules::NextStageNo(nowStageNo);
    TestPlayerPrefs->SaveNowStage(next);
    return next;
}

// Loss and continue.

void GameSceneManager::ReceiveStageFail() {
    report("ReceiveStageFail");
    CameraController->Gabure(true);
    stageFail();
    VibController->VibOn(600);
}

// Coins picked up before the loss are kept and stored. The level end is logged even if the player
// goes on to continue.
void GameSceneManager::stageFail() {
    HaveCoinNumSave();
    after(0.5f, [this] { continueDialogOpen(); });
    AppFirebaseClient::LogEventLevelEnd(nowStageNo, false);
}

void GameSceneManager::continueDialogOpen() {
    // Uses the choice made after the previous loss, so the rule can tell whether this attempt has
    // already been continued.
    const bool isContinue = ScoreRules::IsContinueOffered(isContinuePlay, hereBlockNo, nowScore);
    GameStateChange(GameState::ContinueDialog);
    if (isNetConnect()) {
        ContinueController->DialogOpen(hereBlockNo, maxBlockNum, isContinue, true);
    } else {
        ContinueController->DialogOpen(hereBlockNo, maxBlockNum, isContinue, false);
        // Offline, ad callbacks still registered are dropped; the server object may not exist.
        if (auto* server = NativeSDK::MoPubSDK::MoPubInteractionServer::Instance())
            server->ClearAllCallbacks();
    }
    DisplayTapAreaActiveCtr(false);
}

// Choosing to continue only starts the ad; the attempt resumes in RecieveAdContinueEnd. Declining
// rebuilds the stage under the same number, and since isStageClear is false the score goes back to
// 0.
void GameSceneManager::RecieveContinueSelect(bool isContinueOn) {
    report("RecieveContinueSelect");
    isContinuePlay = isContinueOn;
    if (isContinuePlay) {
        GameStateChange(GameState::AdPlay);
        AdManager->AdContinue();
        return;
    }
    stageCreate();
    stageRestart();
    ContinueController->DialogClose();
    DisplayTapAreaActiveCtr(true);
}

void GameSceneManager::RecieveAdContinueEnd() {
    report("RecieveAdContinueEnd");
    stageContinueRestart();
    ContinueController->DialogClose();
    DisplayTapAreaActiveCtr(true);
}

// The ad gave no continue, so the stage is left as it is and the still open dialog takes over
// again.
void GameSceneManager::RecieveAdContinueRetire() {
    report("RecieveAdContinueRetire");
    GameStateChange(GameState::ContinueDialog);
    ContinueController->ContinueRetire();
}

// Resumes from the last block reached without resetAttemptValues, so the score, the count of just
// hits and isContinuePlay carry on. Only the current road is replaced, whereas stageRestart
// deletes all of them.
void GameSceneManager::stageContinueRestart() {
    PlayerController->PutPlayer(*blocks[static_cast<size_t>(hereBlockNo)]);
    if (hereBlockNo + 1 < static_cast<int32_t>(blocks.size()))
        PlayerController->PlayerForwardChange(
            blocks[static_cast<size_t>(hereBlockNo + 1)]->GetTransform(), false);
    RoadController->DeleteNowRoad();
    RoadController->NewRoadPut();
    BlockPutController->BlockRemove();
    beginPlay();
}

// A new attempt.

bool GameSceneManager::CheckStartAd(bool wasStageClear) const {
    // After a clear nowStageNo is already the next stage, so the decision is made for the stage
    // about to start.
    if (wasStageClear)
        return isCoinUp ? false : AdManager->JudgeAdDisp(nowStageNo, AdDispLotType::StageClear);
    return isContinuePlay ? false : AdManager->JudgeAdDisp(nowStageNo, AdDispLotType::Continue);
}

// Expects stageCreate to have run, since it puts the cat on blocks[0] of the new list.
void GameSceneManager::stageRestart() {
    // Both values are taken before the reset, which clears the flags that CheckStartAd reads.
    const bool wasStageClear = isStageClear;
    const bool showAd = CheckStartAd(wasStageClear);
    resetAttemptValues();

    PlayerController->PutPlayer(*blocks[0]);
    RoadController->DeleteAllRoad();
    RoadController->NewRoadPut();
    BlockPutController->BlockRemove();
    BlockPutController->BlockColorReset();
    CameraController->CameraMoveFirstPos();
    BackgroundController->BackgroundReset();
    // Draws the score and the progress, so it has to follow the reset.
    uiInit();
    BlockPutController->ChangeJustpointW();
    EffectManager->EffClearCtr(false);
    EffectManager->EffGoalBlock(false, nullptr);
    stageOneWork();

    if (showAd) {
        GameStateChange(GameState::AdPlay);
        UiController->DisplayBlackFadein(true, DisplayBlackType::BlackFadeOut);
        // The ad starts 0.25 s after the fade to black begins. The flag is captured because
        // isStageClear is already false by then, and play begins in RecieveAdPlayStartEnd.
        after(0.25f, [this, wasStageClear] { AdManager->AdPlayStart(wasStageClear); });
    } else {
        beginPlay();
    }
}

void GameSceneManager::RecieveAdPlayStartEnd() {
    report("RecieveAdPlayStartEnd");
    UiController->DisplayBlackFadein(true, DisplayBlackType::BlackFadeIn);
    beginPlay();
}

void GameSceneManager::RecieveAdCoinUpEnd() {
    report("RecieveAdCoinUpEnd");
    if (UiController->scoreDetailCtr) UiController->scoreDetailCtr->ReturnAd();
}

void GameSceneManager::RecieveAdCoinUpRetire() {
    report("RecieveAdCoinUpRetire");
    if (UiController->scoreDetailCtr) UiController->scoreDetailCtr->ReturnAd_Retire();
}

void GameSceneManager::RecieveLegalEnd() {
    report("RecieveLegalEnd");
    // Start shows the terms only while the stored state is 0.
    TestPlayerPrefs->SaveUserAgree(1);
    LegalController->PageActive(false, LegalController::PageType::Terms);
    if (UiController->RectBackGroundColorAlpha)
        UiController->RectBackGroundColorAlpha->SetActive(true);
    beginPlay();
}

// Dialogs and the tap area.

void GameSceneManager::CatSelectDialogOpen() {
    GameStateChange(GameState::CatSelectDialog);
    CatSelectController->DialogOpen();
    CatSelectController->BtCatDialogDispCtr(false);
}

void GameSceneManager::CatSelectDialogClose() {
    // Back to Wait directly, since opening the dialog did not end the attempt.
    GameStateChange(GameState::Wait);
    CatSelectController->DialogClose();
    CatSelectController->BtCatDialogDispCtr(true);
}

void GameSceneManager::DisplayTapAreaActiveCtr(bool isActive) {
    if (rectTapArea) rectTapArea->SetActive(isActive);
}

void GameSceneManager::DebugMoveToDesiredStage(int32_t) {}

// Score, chain and coins.

int32_t GameSceneManager::CalcAddScorePt(int32_t decPt) const {
    return ScoreRules::AddScorePt(isBonusMode, successChainNum, decPt);
}

int32_t GameSceneManager::CalcStagePerfectPercent() const {
    return ScoreRules::StagePerfectPercent(justSuccessCnt, maxBlockNum);
}

int32_t GameSceneManager::CalcIncentiveCoin(int32_t pt) const {
    return ScoreRules::IncentiveCoin(pt);
}

// Summed first and set once, so a landing over several blocks traces a single score change: 10
// with points 2 and 3 goes straight to 15.
void GameSceneManager::addScore() {
    int32_t score = nowScore;
    for (int32_t pt : getScores) score += pt;
    setScore(score);
    UiController->ScoreRenew(std::to_string(nowScore));
}

bool GameSceneManager::bestScoreRecord() {
    const int32_t best = TestPlayerPrefs->LoadBestScore();
    // Equalling the best score is not a record, so nothing is saved and stageClear logs no score
    // event.
    if (best >= nowScore) return false;
    TestPlayerPrefs->SaveBestScore(nowScore);
    return true;
}

// Changes the count in memory only; HaveCoinNumSave stores it at the clear or the loss.
void GameSceneManager::CoinCntupWork(Engine::Vector3 pos) {
    setCoins(ScoreRules::AddCoins(haveCoinNum, 1));
    UiController->CoinGetAnimation(pos, haveCoinNum);
    AppFirebaseClient::LogEventEarnVirtualCurrency(VirtualCurrencyName::Star, 1);
}

void GameSceneManager::HaveCoinNumSave() {
    TestPlayerPrefs->SaveHaveCoin(haveCoinNum);
}

void GameSceneManager::loadCoinNum() {
    // A negative stored count becomes 0. The field is set directly rather than through setCoins,
    // so the trace gets a starting value even when the count is 0.
    haveCoinNum = std::max(0, TestPlayerPrefs->LoadUserHaveCoinNum());
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("coins", {{"have", haveCoinNum}});
}

// Takes the coins left after the purchase, not the price, and stores them at once.
void GameSceneManager::CatBuy(int32_t afterCoinNum) {
    setCoins(afterCoinNum);
    TestPlayerPrefs->SaveHaveCoin(afterCoinNum);
    UiController->CoinRenew(haveCoinNum);
}

void GameSceneManager::UserBuyCatIdRecord(int32_t setId) {
    userBuyCatId = setId;
    TestPlayerPrefs->SaveTakeCatId(setId);
}

void GameSceneManager::setScore(int32_t score) {
    if (score == nowScore) return;
    nowScore = score;
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("score", {{"now", nowScore}});
}

void GameSceneManager::setCoins(int32_t coins) {
    if (coins == haveCoinNum) return;
    haveCoinNum = coins;
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("coins", {{"have", haveCoinNum}});
}

}  // namespace GameScene
