/*
 * Draws the game's on-screen display: score, stage progress, coins, point popups, result dialog,
 * black screen and footer. Popups and flying coin stars come from pools built once in Awake; an
 * inactive object counts as free, and activating it reserves it. World positions reach the canvas
 * through ResW2UiPos. The footer methods record which button is active and tell the cat, settings
 * and tutorial controllers to show or hide theirs. Game data is read through the manager, with
 * neutral fallbacks when there is none.
 */
#include "game/screens/UiController.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/MoPubInteractionServer.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/GetScoreController.h"
#include "game/screens/PanelActive.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TutorialController.h"

namespace GameScene {

namespace {

constexpr Engine::Color PROGRESS_DOT_GOAL{255.0f / 255.0f, 117.0f / 255.0f, 131.0f / 255.0f, 1.0f};

void setDecimal(Engine::Text* text, int32_t value) {
    if (text) text->SetText(fmt::format_int(value).c_str());
}

// The canvas a UI object is laid out on, and the product of the scales on the way to it.
const Engine::Canvas* canvasOf(const Engine::RectTransform& rect, Engine::Vector2& scale) {
    scale = {1, 1};
    // The walk starts at the rect itself and stops at the first canvas, whose own scale is left
    // out. A rect scaled 0.5 under a parent scaled 3 gives 1.5. Without a canvas the result is
    // null and the scale covers the whole chain up to the root.
    for (const Engine::Transform* t = &rect.GetTransform(); t; t = t->Parent()) {
        if (const auto* canvas = t->GetGameObject().GetComponent<Engine::Canvas>()) return canvas;
        Engine::Vector3 s = t->LocalScale();
        scale = {scale.x * s.x, scale.y * s.y};
    }
    return nullptr;
}

}  // namespace

void UiController::Awake() {
    // A camera that is already set wins; the camera controller's one is the fallback.
    if (!MainCamera && manager && manager->CameraController)
        MainCamera = manager->CameraController->MainCamera;
    createPools();
}

void UiController::Start() {
    // The black screen and its loading animation cover everything else on the canvas.
    if (DisplayBlack) DisplayBlack->GetTransform().SetAsLastSibling();
    if (AniNowLoading) AniNowLoading->GetTransform().SetAsLastSibling();
}

void UiController::createPools() {
    // A second call would append another set of objects to the same lists, so the pools are built
    // once.
    if (poolsCreated) return;
    poolsCreated = true;

    Engine::Transform* popupParent = CntupScoreParent ? &CntupScoreParent->GetTransform() : nullptr;
    CntupScores.reserve(CNTUP_SCORE_NUM);
    cntupScoreCtrs.reserve(CNTUP_SCORE_NUM);
    if (CntupScore) {
        for (int i = 0; i < CNTUP_SCORE_NUM; ++i) {
            Engine::GameObject& obj = Engine::Instantiate(CntupScore, popupParent);
            obj.SetName(fmt::format("CntupScores_{}", i));
            obj.GetTransform().SetLocalPosition(Engine::Vector3::Zero());
            obj.GetTransform().SetLocalScale(Engine::Vector3::One());
            obj.SetActive(false);
            CntupScores.push_back(&obj);
            // Stored even when the component is missing, so that both lists keep the same index
            // for the same popup.
            cntupScoreCtrs.push_back(obj.GetComponent<GetScoreController>());
        }
    }

    // A negative count would turn into a huge size when converted, so it is treated as zero.
    const size_t stars = starNum > 0 ? static_cast<size_t>(starNum) : 0;
    createStar.reserve(stars);
    starCoins.reserve(stars);
    starSeqs.resize(stars);
    if (coin3dObj) {
        for (size_t i = 0; i < stars; ++i) {
            Engine::GameObject& obj = Engine::Instantiate(coin3dObj, nullptr);
            LayerChange(obj, "UI");
            obj.GetTransform().SetParent(starParent ? &starParent->GetTransform() : nullptr, false);
            obj.SetActive(false);
            obj.SetName("GetStar_UI");
            auto* rect = obj.GetComponent<Engine::RectTransform>();
            // The flight to the coin counter moves the anchored position, which a 3D coin without
            // a RectTransform does not have.
            if (!rect) rect = &obj.AddComponent<Engine::RectTransform>();
            obj.GetTransform().SetLocalPosition(Engine::Vector3::Zero());
            obj.GetTransform().SetLocalScale({STAR_SCALE, STAR_SCALE, STAR_SCALE});
            rect->SetAnchoredPosition(Engine::Vector2::Zero());
            auto* coin = obj.GetComponent<CoinController>();
            // A display coin never picks itself up, whatever it touches.
            if (coin) coin->isUI = true;
            if (auto* col = obj.GetComponentInChildren<Engine::Collider>(true))
                col->SetEnabled(false);
            createStar.push_back(&obj);
            // createStar, starCoins and starSeqs share one index per star, so a null coin is
            // stored as well.
            starCoins.push_back(coin);
        }
    }
    // Fits the biggest landing group of a stage.
    scorePts.reserve(32);
}

// The text is shown as it is, and its leading number decides on the best-score mark. The mark
// needs a score strictly above the stored best, so equalling the record does not show it, and text
// that does not start with a number hides it.
void UiController::ScoreRenew(std::string_view setText) {
    if (textScore) textScore->SetText(setText);
    int32_t score = 0;
    const auto res = std::from_chars(setText.data(), setText.data() + setText.size(), score);
    const bool parsed = res.ec == std::errc{};
    if (imgBestScore) imgBestScore->SetActive(parsed && loadBestScore() < score);
}

void UiController::BestScoreRecordRenew() {
    setDecimal(textBestScore, loadBestScore());
}

void UiController::NowStageNoDraw(std::string_view setStageNo) {
    if (textNowStageNo) textNowStageNo->SetText(setStageNo);
}

void UiController::NextStageNoDraw(std::string_view setStageNo) {
    if (textNextStageNo) textNextStageNo->SetText(setStageNo);
}

float UiController::ProgressOffset(int32_t nowBlock, int32_t maxBlock) {
    // A stage without a second block has no way to go: the bar stays at its start.
    const float ratio =
        maxBlock > 1 ? static_cast<float>(nowBlock) / static_cast<float>(maxBlock - 1) : 0.0f;
    // The last block has index maxBlock - 1, hence the divisor. With 5 blocks, index 0 gives the
    // start, index 2 half the range and index 4 the full range.
    return PROGRESS_OFFSET_START + PROGRESS_OFFSET_RANGE * ratio;
}

void UiController::StageProgressBarRenew(int32_t nowBlock, int32_t maxBlock) {
    if (ImgProgressDotR) {
        // Between the first and the last block the dot keeps its colour. In a stage of one block
        // the first test wins and the dot is white.
        if (nowBlock == 0)
            ImgProgressDotR->SetColor(Engine::Color::White());
        else if (nowBlock + 1 == maxBlock)
            ImgProgressDotR->SetColor(PROGRESS_DOT_GOAL);
    }
    if (MatStageProgress)
        MatStageProgress->SetTextureOffset("_MaskTex", {ProgressOffset(nowBlock, maxBlock), 0});
}

void UiController::CoinRenew(int32_t coinNum) {
    setDecimal(textCoinCnt, coinNum);
}

// Sends a free star from the coin's place in the world to the anchor of its parent. The new total
// is drawn when the star has arrived, so coinNum must be the total that belongs to this coin.
void UiController::CoinGetAnimation(Engine::Vector3 coinPos, int32_t coinNum) {
    int32_t idx = -1;
    for (size_t i = 0; i < createStar.size(); ++i) {
        if (!createStar[i]->ActiveSelf()) {
            idx = static_cast<int32_t>(i);
            break;
        }
    }
    // With all stars in flight the call ends here: no further star starts and this call draws no
    // total.
    if (idx < 0) return;
    Engine::GameObject& star = *createStar[static_cast<size_t>(idx)];
    auto* rect = star.GetComponent<Engine::RectTransform>();
    if (rect) rect->SetAnchoredPosition(ResW2UiPos(coinPos, starParent));
    Engine::Vector3 lp = star.GetTransform().LocalPosition();
    // Clears the depth, which the two-dimensional anchored position does not cover.
    star.GetTransform().SetLocalPosition({lp.x, lp.y, 0});
    if (CoinController* coin = starCoins[static_cast<size_t>(idx)]) coin->Setup(manager);
    star.SetActive(true);

    Engine::Sequence& seq = starSeqs[static_cast<size_t>(idx)];
    seq.Kill();
    // The order is a wait, the Get animation, one jump to the anchor, a second wait, and then the
    // hiding that gives the star back to the pool. The callbacks carry the index and look the star
    // up again when they run.
    seq = Engine::Sequence::Create().AppendInterval(STAR_WAIT).AppendCallback([this, idx] {
        if (CoinController* coin = starCoins[static_cast<size_t>(idx)])
            coin->AnimationChange(CoinController::AnimationId::Get);
    });
    if (rect)
        seq.Append(Engine::Tweens::JumpAnchorPos(*rect, Engine::Vector2::Zero(), STAR_JUMP_POWER, 1,
                                                 STAR_JUMP_TIME));
    else
        seq.AppendInterval(STAR_JUMP_TIME);
    seq.AppendInterval(STAR_WAIT).AppendCallback([this, idx, coinNum] {
        createStar[static_cast<size_t>(idx)]->SetActive(false);
        CoinRenew(coinNum);
    });
}

// Shows one popup for each landed block and returns the points in the same order. The result
// refers to a member that the next call clears, so a caller who needs it longer has to copy it.
const std::vector<int32_t>& UiController::GetScorePtAppear(
    const std::vector<BlockController*>& blocks) {
    scorePts.clear();
    // Drawn once per landing, so the popups of one bonus landing share the same word.
    const char* cheer = CHEER_WORDS[static_cast<size_t>(
        Engine::Random::Range(0, static_cast<int>(CHEER_WORDS.size())))];
    const bool bonus = isBonusMode();
    const int32_t n = static_cast<int32_t>(blocks.size());
    for (int32_t i = 0; i < n; ++i) {
        int32_t idx = -1;
        for (size_t k = 0; k < CntupScores.size(); ++k) {
            if (!CntupScores[k]->ActiveSelf()) {
                idx = static_cast<int32_t>(k);
                break;
            }
        }
        // When the popups run out the loop ends, and the blocks left over get neither a popup nor
        // an entry. The returned list can thus be shorter than blocks.
        if (idx < 0) {
            Engine::Log::Error("使えるCntupScoreObjがNullです");
            break;
        }
        // The argument counts down to zero at the last block: three blocks ask for 2, 1 and 0.
        const int32_t p = calcAddScorePt(n - 1 - i);
        scorePts.push_back(p);

        // Built on the stack: a landing must not allocate.
        char buf[48];
        const auto out = bonus ? fmt::format_to_n(buf, sizeof(buf) - 1, "{}\n+{}", cheer, p)
                               : fmt::format_to_n(buf, sizeof(buf) - 1, "+{}", p);
        // format_to_n reports the length the full text would have had, not what was written. A
        // text of 60 bytes is therefore cut to the 47 that are in the buffer.
        const std::string_view text(buf, out.size < sizeof(buf) ? out.size : sizeof(buf) - 1);

        const BlockController* block = blocks[static_cast<size_t>(i)];
        // A null block still gets its popup, placed at the origin plus the offset.
        Engine::Vector2 pos = block ? ResW2UiPos(block->BasePos()) : Engine::Vector2::Zero();
        pos = pos + Engine::Vector2{0, CNTUP_SCORE_OFFSET_Y};

        // Activating the popup takes it out of the search, so the next block in this loop finds a
        // different one.
        CntupScores[static_cast<size_t>(idx)]->SetActive(true);
        if (GetScoreController* popup = cntupScoreCtrs[static_cast<size_t>(idx)])
            popup->Appear(pos, text);
    }
    return scorePts;
}

void UiController::CntupScoreAllHidden() {
    for (Engine::GameObject* obj : CntupScores) obj->SetActive(false);
}

void UiController::DispDetailResult(bool isDispOn, int32_t perfectPt, int32_t getCoin) {
    if (!scoreDetailCtr) return;
    if (!isDispOn) {
        PanelActive(&scoreDetailCtr->GetGameObject(), false);
        return;
    }
    PanelActive(&scoreDetailCtr->GetGameObject(), true);
    const bool isNetConnect =
        Engine::Host::InternetReachability() != Engine::NetworkReachability::NotReachable;
    scoreDetailCtr->Appear(perfectPt, getCoin, nowStageNo(), isNetConnect);
    // Reachability is checked once, and the same answer goes to the dialog and decides here
    // whether the callbacks held by the ad server are dropped.
    if (!isNetConnect) {
        if (auto* server = NativeSDK::MoPubSDK::MoPubInteractionServer::Instance())
            server->ClearAllCallbacks();
    }
}

// Passes the end of the video on to the result dialog: ReturnAd when it was watched,
// ReturnAd_Retire when it was not.
void UiController::StarBonusAfterWork(bool isAdWatch) {
    if (!scoreDetailCtr) return;
    if (isAdWatch)
        scoreDetailCtr->ReturnAd();
    else
        scoreDetailCtr->ReturnAd_Retire();
}

void UiController::DisplayBlackFadein(bool isActive, DisplayBlackType blackType) {
    aniNowLoadingDispCtr(false);
    // The delayed loading animation of an earlier fade may still be pending. Without this kill it
    // could come up after the black screen has been closed or reused.
    seqNowLoading.Kill();
    if (!DisplayBlack) return;
    if (!aniDisplayBlack) aniDisplayBlack = DisplayBlack->GetComponent<Engine::Animator>();
    PanelActive(DisplayBlack, isActive);
    if (!isActive) return;
    if (aniDisplayBlack) aniDisplayBlack->Play(DisplayBlackTypeName(blackType), 0, 0.0f);
    // Of the black screen types this is the one followed by the loading animation, and it comes
    // after a delay, so a short blackout passes without it.
    if (blackType == DisplayBlackType::BlackFadeOut) {
        seqNowLoading =
            Engine::Sequence::Create().AppendInterval(NOW_LOADING_DELAY).AppendCallback([this] {
                aniNowLoadingDispCtr(true);
            });
    }
}

void UiController::aniNowLoadingDispCtr(bool isDisp) {
    if (!AniNowLoading) return;
    PanelActive(&AniNowLoading->GetGameObject(), isDisp);
    if (isDisp) AniNowLoading->Play("NowLoading");
}

void UiController::PlayTutorialDispCtr(bool isDisp) {
    if (!RectTutorialPlay) return;
    PanelActive(RectTutorialPlay, isDisp);
    if (!AniTutorialPlay) return;
    AniTutorialPlay->GetGameObject().SetActive(true);
    AniTutorialPlay->Play("TutorialFinger", 0, 1.0f);
}

// Records the opened button and puts the other two away; the opened one is left to its own
// controller. For CatSelect the others vanish at once through their quick-close methods, while for
// Setting and Tutorial they shrink in an animation.
void UiController::FooterTrgActive(FooterBt activeBt) {
    activeFooterBt = activeBt;
    CatSelectController* cat = manager ? manager->CatSelectController : nullptr;
    SettingsController* setting = manager ? manager->SettingsController : nullptr;
    TutorialController* tutorial = manager ? manager->TutorialController : nullptr;
    switch (activeBt) {
        case FooterBt::Setting:
            if (cat) cat->BtCatDialogDispCtr(false);
            if (tutorial) tutorial->DispCtr(false);
            break;
        case FooterBt::CatSelect:
            if (setting) setting->BtSettingQuickClose();
            if (tutorial) tutorial->BtQuickClose();
            break;
        case FooterBt::Tutorial:
            if (setting) setting->BtSettingDispCtr(false);
            if (cat) cat->BtCatDialogDispCtr(false);
            break;
        case FooterBt::None:
            break;
    }
}

void UiController::FooterAllApper() {
    // Reset before the manager check, so the footer counts as closed even without one.
    // TapBtSetting and the tutorial's BtTap accept taps again once this is None.
    activeFooterBt = FooterBt::None;
    if (!manager) return;
    if (manager->CatSelectController) manager->CatSelectController->BtCatDialogDispCtr(true);
    if (manager->SettingsController) manager->SettingsController->BtSettingDispCtr(true);
    // This also closes the tutorial panel and clears its active flag, since DispCtr resets both in
    // either direction.
    if (manager->TutorialController) manager->TutorialController->DispCtr(true);
}

void UiController::FooterAllHidden() {
    // With every button put away no footer dialog can be open any more.
    activeFooterBt = FooterBt::None;
    if (!manager) return;
    if (manager->CatSelectController) manager->CatSelectController->BtCatDialogDispCtr(false);
    if (manager->SettingsController) manager->SettingsController->BtSettingDispCtr(false);
    if (manager->TutorialController) manager->TutorialController->DispCtr(false);
}

// Converts a world point into an anchored position relative to rect, or to the main canvas rect
// when none is given. Without a rect or a camera the result is zero.
Engine::Vector2 UiController::ResW2UiPos(Engine::Vector3 trgPos,
                                         const Engine::RectTransform* rect) const {
    if (!rect) rect = RectTransformCanvas;
    if (!rect || !MainCamera) return Engine::Vector2::Zero();
    const Engine::Vector3 screen = MainCamera->WorldToScreenPoint(trgPos);
    Engine::Vector2 scale;
    const Engine::Canvas* canvas = canvasOf(*rect, scale);
    const Engine::Vector2 canvasPt =
        canvas ? canvas->ScreenToCanvas({screen.x, screen.y}) : Engine::Vector2{screen.x, screen.y};
    const Engine::Vector2 d = canvasPt - rect->CanvasPivot();
    // The distance is measured in canvas units and divided by the scales between rect and canvas.
    // A canvas point (300, 200) with the pivot at (100, 100) and a scale of 2 gives (100, 50). An
    // axis scaled to zero is left undivided.
    return {scale.x != 0 ? d.x / scale.x : d.x, scale.y != 0 ? d.y / scale.y : d.y};
}

// Sets the layer on children and grandchildren; the object itself and deeper levels keep theirs.
// An unknown layer name changes nothing.
void UiController::LayerChange(Engine::GameObject& trgObj, std::string_view layerName) {
    const int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0) return;
    for (Engine::Transform* child : trgObj.GetTransform().Children()) {
        child->GetGameObject().SetLayer(layer);
        for (Engine::Transform* grand : child->Children()) grand->GetGameObject().SetLayer(layer);
    }
}

int32_t UiController::calcAddScorePt(int32_t decPt) const {
    return manager ? manager->CalcAddScorePt(decPt) : 1;
}

bool UiController::isBonusMode() const {
    return manager && manager->IsBonusMode();
}

int32_t UiController::nowStageNo() const {
    return manager ? manager->NowStageNo() : 1;
}

int32_t UiController::loadBestScore() const {
    // Without stored preferences the best score counts as 0, so any positive score gets the
    // best-score mark.
    return manager && manager->TestPlayerPrefs ? manager->TestPlayerPrefs->LoadBestScore() : 0;
}

// The callbacks of these sequences use this object and its pools, so they are stopped before it
// goes away.
void UiController::OnDestroy() {
    seqNowLoading.Kill();
    for (Engine::Sequence& s : starSeqs) s.Kill();
}

}  // namespace GameScene
