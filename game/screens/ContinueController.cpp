/*
 * Runs one dialog in two forms: an offer with Yes, a late No and a draining meter, or a plain
 * result with scores and No. DialogOpen picks the form; while isWait is set, Update feeds frame
 * time into the countdown, which moves the meter's mask. The Yes tap, the No tap and the expired
 * countdown all end in reportContinueSelect, and isContinueTapped lets just the first of them
 * through. ContinueRetire turns an open offer into the result form and clears that flag so that No
 * can be answered again.
 */
#include "game/screens/ContinueController.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/PanelActive.h"

namespace GameScene {

namespace {
// Summed frame times land a hair short of round seconds.
constexpr float TIME_EPS = 1e-4f;

void setColor(Engine::Image* img, Engine::Color c) {
    if (img) img->SetColor(c);
}
void setTextActive(Engine::Text* text, bool active) {
    if (text) text->GetGameObject().SetActive(active);
}
}  // namespace

// Divides by maxBlock - 1, so the last block index gives 100: with maxBlock 4, nowBlock 1 gives 33
// (rounded down) and nowBlock 3 gives 100. A larger nowBlock is not clamped.
int32_t ContinueController::PassedPercent(int32_t nowBlock, int32_t maxBlock) {
    // A stage is never shorter than two blocks; anything less counts as not started.
    if (maxBlock <= 1) return 0;
    return static_cast<int32_t>(
        std::floor(static_cast<float>(nowBlock) / static_cast<float>(maxBlock - 1) * 100.0f));
}

// Goes linearly from meterMax at the start to meterMin at the end: with 0.31, 0.5 and a waitTime
// of 5, 2.5 seconds is 50 percent and gives 0.405. A waitTime of zero or less counts as already
// run out, which also avoids the division.
float ContinueController::MeterOffset(float time) const {
    const float pt = waitTime > 0 ? time / waitTime * 100.0f : 100.0f;
    return meterMax + (meterMin - meterMax) * pt / 100.0f;
}

void ContinueController::DialogOpen(int32_t nowBlock, int32_t maxBlock, bool isContinue,
                                    bool isNetConnect) {
    if (textStagePassed) {
        char buf[32];
        auto out =
            fmt::format_to_n(buf, sizeof(buf), "{}% PASSED", PassedPercent(nowBlock, maxBlock));
        // format_to_n returns the full untruncated length and writes no terminator, so the length
        // is capped at the buffer size and passed along with the text.
        textStagePassed->SetText({buf, out.size < sizeof(buf) ? out.size : sizeof(buf)});
    }
    // A No button still pending from an earlier opening must not appear in the middle of this one.
    seqBtNo.Kill();
    if (isContinue) {
        setTextActive(TextNowScore, false);
        setTextActive(TextBestScore, false);
        setYesTapArea(isNetConnect);
        PanelActive(BtYes, true);
        Engine::Image* yesImg = BtYes ? BtYes->GetComponent<Engine::Image>() : nullptr;
        if (isNetConnect) {
            setColor(yesImg, Engine::Color::White());
            setColor(ImgMeterBack, Engine::Color::White());
            setColor(ImgMeterMain, METER_COLOR);
            nowTime = 0;
            isWait = true;
        } else {
            const Engine::Color dimWhite{1, 1, 1, DIM_ALPHA};
            Engine::Color dimMeter = METER_COLOR;
            dimMeter.a = DIM_ALPHA;
            setColor(yesImg, dimWhite);
            setColor(ImgMeterBack, dimWhite);
            setColor(ImgMeterMain, dimMeter);
            // Offline the dialog waits for No.
            stopWait();
        }
        // The full meter is drawn offline too, where isWait is false and nothing moves it
        // afterwards.
        setMeter(meterMax);
        PanelActive(BtNo, false);
        // No stays hidden for BT_NO_DELAY seconds, online and offline alike, so the offer is seen
        // before it can be declined.
        seqBtNo = Engine::Sequence::Create().AppendInterval(BT_NO_DELAY).AppendCallback([this] {
            PanelActive(BtNo, true);
        });
    } else {
        stopWait();
        PanelActive(BtYes, false);
        PanelActive(BtNo, true);
        showScores();
    }
    PanelActive(ContinueMain, true);
    isContinueTapped = false;
}

void ContinueController::DialogClose() {
    PanelActive(ContinueMain, false);
    isContinueTapped = false;
}

// The flag is set before the report and the report comes last, so a handler that calls back into
// ContinueRetire or DialogOpen keeps the flag as those methods left it.
void ContinueController::TapContinueYes() {
    // Without its touch area (offline) Yes cannot be chosen.
    if (BtYesTapArea && !BtYesTapArea->ActiveSelf()) return;
    if (isContinueTapped) return;
    isContinueTapped = true;
    stopWait();
    reportContinueSelect(true);
}

void ContinueController::TapContinueNo() {
    if (isContinueTapped) return;
    isContinueTapped = true;
    stopWait();
    reportContinueSelect(false);
}

// Unlike DialogOpen, this leaves the passed percentage as it is and changes just the buttons, the
// scores and the tap flag.
void ContinueController::ContinueRetire() {
    seqBtNo.Kill();
    PanelActive(BtYes, false);
    PanelActive(BtNo, true);
    showScores();
    isContinueTapped = false;
}

void ContinueController::Update() {
    meterUpdate(Engine::Time::DeltaTime());
}

void ContinueController::meterUpdate(float dt) {
    if (!isWait) return;
    nowTime += dt;
    // The time is snapped to waitTime, so the meter ends exactly at meterMin: at a waitTime of 5,
    // a sum of 4.99995 already counts as finished.
    if (nowTime > waitTime || nowTime + TIME_EPS >= waitTime) nowTime = waitTime;
    setMeter(MeterOffset(nowTime));
    if (nowTime >= waitTime) {
        // The wait ends before the report, so the next Update cannot report a second time.
        stopWait();
        // The expired countdown is the choice; a late tap must not answer again.
        isContinueTapped = true;
        reportContinueSelect(false);
    }
}

void ContinueController::setMeter(float offsetX) {
    if (matMeter) matMeter->SetTextureOffset("_MaskTex", {offsetX, 0});
}

void ContinueController::showScores() {
    setTextActive(TextNowScore, true);
    setTextActive(TextBestScore, true);
    if (TextNowScore) TextNowScore->SetText(fmt::format_int(nowScore()).c_str());
    if (TextBestScore) {
        char buf[32];
        auto out = fmt::format_to_n(buf, sizeof(buf), "BEST {}", bestScore());
        TextBestScore->SetText({buf, out.size < sizeof(buf) ? out.size : sizeof(buf)});
    }
}

void ContinueController::setYesTapArea(bool active) {
    if (BtYesTapArea) BtYesTapArea->SetActive(active);
    // The Yes button answers only through its touch area.
    if (BtYes)
        if (auto* bt = BtYes->GetComponent<Engine::Button>()) bt->SetInteractable(active);
}

void ContinueController::stopWait() {
    isWait = false;
    nowTime = 0;
}

void ContinueController::reportContinueSelect(bool isContinueOn) {
    if (manager) manager->RecieveContinueSelect(isContinueOn);
}

int32_t ContinueController::nowScore() const {
    return manager ? manager->NowScore() : 0;
}

int32_t ContinueController::bestScore() const {
    return manager && manager->TestPlayerPrefs ? manager->TestPlayerPrefs->LoadBestScore() : 0;
}

void ContinueController::OnDestroy() {
    // The pending callback holds this, so it must not outlive the component.
    seqBtNo.Kill();
}

}  // namespace GameScene
