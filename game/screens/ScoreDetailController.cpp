/*
 * Counts the earned coins up, then offers to double them while a meter runs down. Appear resets
 * the state and starts the count; countStep ends in nextAnimation, which shows the offer, the next
 * cat and, later, the play button. BtStartTap, BtCoinupTap or the expired meter reports an amount
 * to the manager. After a bonus request, ReturnAd counts on to the doubled amount and
 * ReturnAd_Retire keeps the plain one; both reopen the dialog for a final BtStartTap.
 */
#include "game/screens/ScoreDetailController.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/SoundController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/PanelActive.h"

namespace GameScene {

namespace {
// Summed frame times land a hair short of round seconds.
constexpr float TIME_EPS = 1e-4f;

void setColor(Engine::Image* img, Engine::Color c) {
    if (img) img->SetColor(c);
}
}  // namespace

// `pt` is a percentage: 0 gives METER_OFFSET_START and 100 gives the start plus the whole
// METER_OFFSET_RANGE.
float ScoreDetailController::MeterOffset(float pt) {
    return METER_OFFSET_START + pt * METER_OFFSET_RANGE / 100.0f;
}

void ScoreDetailController::Appear(int32_t clearPt, int32_t setGetCoin, int32_t stageNo,
                                   bool setIsNetConnect) {
    isNetConnect = setIsNetConnect;
    nowTime = 0;
    isTimeDec = false;
    meterRenew(0);

    getCoin = setGetCoin;
    getCoinAd = 0;
    isWatchAd = false;
    isCoinUpTapped = false;

    char buf[64];
    if (TextStageClear) {
        auto out = fmt::format_to_n(buf, sizeof(buf), "STAGE  {}  CLEAR!", stageNo);
        TextStageClear->SetText({buf, out.size < sizeof(buf) ? out.size : sizeof(buf)});
    }
    if (TextPercent) {
        auto out = fmt::format_to_n(buf, sizeof(buf), "{}% PERFECT", clearPt);
        TextPercent->SetText({buf, out.size < sizeof(buf) ? out.size : sizeof(buf)});
    }
    if (TextGetCoin) TextGetCoin->SetText("+0");

    PanelActive(StarMeter, false);
    PanelActive(ObjNextCat, false);
    PanelActive(BtPlay, false);
    seqTapToStartBt.Kill();

    coStarCountup(0, getCoin, AfterCount::Offer);
}

// Stops a running count first, so there is one count at a time; `then` chooses what follows its
// end.
void ScoreDetailController::coStarCountup(int32_t startNum, int32_t endNum, AfterCount then) {
    stopCount();
    countNow = startNum;
    countEnd = endNum;
    countTimer = 0;
    countFinishing = false;
    countThen = then;
    countRoutine = Engine::Routines::Start([this](float dt) { return countStep(dt); });
}

// Called with each frame's time; true keeps the routine running and false ends it. A count whose
// start is not below its end, such as 0 coins, goes straight to the closing wait.
bool ScoreDetailController::countStep(float dt) {
    countTimer += dt;
    while (!countFinishing) {
        if (countNow >= countEnd) {
            countFinishing = true;
            break;
        }
        if (countTimer + TIME_EPS < COUNT_STEP) return true;
        // Subtracting the step instead of zeroing the timer keeps the remainder: a frame of 2.5
        // steps adds two coins and leaves half a step for the next frame. What is left after the
        // last coin counts towards COUNT_END_WAIT.
        countTimer -= COUNT_STEP;
        ++countNow;
        if (TextGetCoin) {
            char buf[16];
            auto out = fmt::format_to_n(buf, sizeof(buf), "+{}", countNow);
            TextGetCoin->SetText({buf, out.size < sizeof(buf) ? out.size : sizeof(buf)});
        }
        playTick();
    }
    if (countTimer + TIME_EPS < COUNT_END_WAIT) return true;
    // The continuation may start another count; this one is over either way.
    countRoutine = Engine::RoutineHandle();
    if (countThen == AfterCount::Offer)
        nextAnimation();
    else
        bonusCountEnd();
    return false;
}

void ScoreDetailController::stopCount() {
    countRoutine.Stop();
    countRoutine = Engine::RoutineHandle();
}

void ScoreDetailController::playTick() {
    if (manager && manager->SoundController)
        manager->SoundController->PlaySound(SoundController::SoundType::SE, "MyCat_s_count", 1.0f,
                                            0.5f);
}

void ScoreDetailController::nextAnimation() {
    // With no coins there is nothing to double, so neither the meter nor the next cat appears,
    // just the play button after its delay.
    if (getCoin >= 1) {
        PanelActive(StarMeter, true);
        if (isNetConnect) {
            // Starts the countdown. Offline it stays off, so the dialog waits for a tap instead of
            // closing by itself.
            isTimeDec = true;
            setColor(ImgBonusBt, Engine::Color::White());
            setColor(ImgMetarBack, Engine::Color::White());
            setColor(ImgMetarMain, METER_COLOR);
            if (BtBonusTap) BtBonusTap->SetActive(true);
        } else {
            const Engine::Color dimWhite{1, 1, 1, DIM_ALPHA};
            Engine::Color dimMeter = METER_COLOR;
            dimMeter.a = DIM_ALPHA;
            setColor(ImgBonusBt, dimWhite);
            setColor(ImgMetarBack, dimWhite);
            setColor(ImgMetarMain, dimMeter);
            if (BtBonusTap) BtBonusTap->SetActive(false);
        }
        if (AppearNextCat()) {
            setAnchoredPos(StarMeter, STAR_METER_POS_WITH_CAT);
            setAnchoredPos(ObjNextCat, NEXT_CAT_POS_WITH_METER);
        } else {
            setAnchoredPos(StarMeter, STAR_METER_POS_ALONE);
        }
    }
    seqTapToStartBt.Kill();
    seqTapToStartBt =
        Engine::Sequence::Create().AppendInterval(waitTime * 0.25f).AppendCallback([this] {
            PanelActive(BtPlay, true);
        });
}

// Returns whether a next cat is shown, which nextAnimation uses to place the meter. With twelve
// records, a last bought id of 3 shows cat 4, while 11 gives 12, past the end, and hides the
// panel. The same happens while CatData is still empty.
bool ScoreDetailController::AppearNextCat() {
    CatSelectController* cats = manager ? manager->CatSelectController : nullptr;
    const int32_t k = userBuyCatId() + 1;
    // The negative test comes first, since a negative id cast to size_t would become a huge
    // number.
    if (!cats || k < 0 || static_cast<size_t>(k) >= cats->CatData.size()) {
        PanelActive(ObjNextCat, false);
        return false;
    }
    PanelActive(ObjNextCat, true);
    if (nextCatController) {
        nextCatController->Init(cats->CatData[static_cast<size_t>(k)], cats);
        nextCatController->StateRenew(CatPartsController::DisplayType::Next);
        nextCatController->DisplayNenew();
        nextCatController->CatImgRenew(k);
    }
    return true;
}

void ScoreDetailController::Update() {
    timerWork(Engine::Time::DeltaTime());
}

void ScoreDetailController::timerWork(float dt) {
    if (!isTimeDec) return;
    nowTime += dt;
    if (nowTime > waitTime || nowTime + TIME_EPS >= waitTime) nowTime = waitTime;
    // The meter is drawn before BtStartTap, which sets nowTime back to 0.
    meterRenew(waitTime > 0 ? nowTime / waitTime * 100.0f : 100.0f);
    if (nowTime >= waitTime && !isCoinUpTapped) BtStartTap();
}

void ScoreDetailController::meterRenew(float pt) {
    if (MatPercent) MatPercent->SetTextureOffset("_MaskTex", {MeterOffset(pt), 0});
}

// Takes the plain amount, by tap or by expired meter. isCoinUpTapped is shared with BtCoinupTap,
// so the first answer wins.
void ScoreDetailController::BtStartTap() {
    if (isCoinUpTapped) return;
    isCoinUpTapped = true;
    isWatchAd = false;
    getCoinAd = getCoin;
    clearDialogClose();
}

void ScoreDetailController::BtCoinupTap() {
    if (isCoinUpTapped) return;
    isCoinUpTapped = true;
    isWatchAd = true;
    // With 30 coins this reports 60. getCoin stays 30 until the bonus count ends, as ReturnAd
    // counts up from it.
    getCoinAd = getCoin * 2;
    clearDialogClose();
}

// Reports the getCoinAd and isWatchAd its callers have just set. The countdown is stopped first,
// so it cannot answer again while the manager handles the report.
void ScoreDetailController::clearDialogClose() {
    nowTime = 0;
    isTimeDec = false;
    reportClearDialogClose(getCoinAd, isWatchAd);
}

void ScoreDetailController::ReturnAd() {
    // A late answer for a dialog that was already closed changes nothing.
    if (!GetGameObject().ActiveInHierarchy()) return;
    PanelActive(StarMeter, false);
    PanelActive(BtPlay, false);
    // Otherwise a play button still pending from the offer would show up during the bonus count.
    seqTapToStartBt.Kill();
    coStarCountup(getCoin, getCoinAd, AfterCount::BonusDone);
    isCoinUpTapped = false;
    setAnchoredPos(ObjNextCat, NEXT_CAT_POS_ALONE);
}

void ScoreDetailController::bonusCountEnd() {
    isWatchAd = false;
    // The doubled amount becomes the base before the play button appears, so a following
    // BtStartTap reports 60 and not 30 in the example of BtCoinupTap.
    getCoin = getCoinAd;
    PanelActive(BtPlay, true);
}

// getCoin was never changed by the bonus request, so the next BtStartTap reports the plain amount.
// The meter stays hidden, so the offer is not made twice.
void ScoreDetailController::ReturnAd_Retire() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    PanelActive(StarMeter, false);
    setAnchoredPos(ObjNextCat, NEXT_CAT_POS_ALONE);
    isWatchAd = false;
    PanelActive(BtPlay, true);
    isCoinUpTapped = false;
}

void ScoreDetailController::setAnchoredPos(Engine::GameObject* obj, Engine::Vector2 pos) {
    if (!obj) return;
    if (auto* rect = obj->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(pos);
}

void ScoreDetailController::reportClearDialogClose(int32_t incentiveCoin, bool isCoinupDone) {
    if (manager) manager->RecieveClearDialogClose(incentiveCoin, isCoinupDone);
}

int32_t ScoreDetailController::userBuyCatId() const {
    return manager ? manager->UserBuyCatId() : 0;
}

void ScoreDetailController::OnDisable() {
    // Like any routine of a hidden dialog, the count stops with it.
    stopCount();
    seqTapToStartBt.Kill();
}

void ScoreDetailController::OnDestroy() {
    // The count routine and the delayed play button both hold this and must end before the
    // component does.
    stopCount();
    seqTapToStartBt.Kill();
}

}  // namespace GameScene
