/*
 * Decides when an interstitial is due and runs the game's ads with time frozen. Remote config
 * supplies the stage border and the countdown starts, so init() must load the countdowns before
 * JudgeAdDisp() can return true. The show methods save the time scale, set it to 0 and hand the ad
 * client callbacks that carry the saved value. When one of these fires, it reports the outcome to
 * the scene manager and puts the time scale back.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "game/ads/AppMoPubClient.h"
#include "game/ads/MoPubInteractionServer.h"
#include "game/analytics/AppFirebaseClient.h"
#include "game/play_field/GameSceneManager.h"

namespace GameScene {

using AppNativeSDKClient::AppMoPubClient;
using NativeSDK::MoPubSDK::AdCloseCallback;
using NativeSDK::MoPubSDK::AdFailCallback;
using NativeSDK::MoPubSDK::AdReadyCallback;
using NativeSDK::MoPubSDK::AdRewardCallback;

namespace {
// Nothing happens when a play's ad is ready; one handler serves every play.
void adReadyNothing(std::string) {}
}  // namespace

void AdManager::init() {
    DummyAdDispCtr(false);
    noStageClearAdsCount = readBorder(KEY_BORDER_STAGE_CLEAR);
    noContinueAdsCount = readBorder(KEY_BORDER_CONTINUE);
}

int AdManager::readBorder(const char* key) {
    // A remote value past the int range counts as the nearest int, not as its wrapped bits.
    return static_cast<int32_t>(
        std::clamp<int64_t>(AppNativeSDKClient::AppFirebaseClient::GetRemoteConfigValueAsLong(key),
                            INT32_MIN, INT32_MAX));
}

void AdManager::DummyAdDispCtr(bool isActive) {
    if (DummyAd) DummyAd->SetActive(isActive);
}

// The checks run in order: network, stage border, countdown. A call stopped by an earlier check
// does not use up a count.
bool AdManager::JudgeAdDisp(int stage, AdDispLotType lotType) {
    if (Engine::Host::InternetReachability() == Engine::NetworkReachability::NotReachable) {
        if (auto* server = NativeSDK::MoPubSDK::MoPubInteractionServer::Instance())
            server->ClearAllCallbacks();
        Engine::Log::Info("Interstatial Ad is ignored ( offline )");
        return false;
    }
    const int border = readBorder(KEY_BORDER_NO_INTERSTITIAL);
    // The border stage itself is still free of ads: with border 5, stage 5 is refused and stage 6
    // goes on.
    if (border >= stage) {
        Engine::Log::InfoF("Interstatial Ad is ignored ( {0} <= {1} )", stage, border);
        return false;
    }
    // Stage clears and continues count down separately. From 3, the calls return false, false,
    // true, and the counter is then reloaded from remote config.
    int* count = nullptr;
    const char* key = nullptr;
    switch (lotType) {
        case AdDispLotType::StageClear:
            count = &noStageClearAdsCount;
            key = KEY_BORDER_STAGE_CLEAR;
            break;
        case AdDispLotType::Continue:
            count = &noContinueAdsCount;
            key = KEY_BORDER_CONTINUE;
            break;
        default:
            return false;
    }
    // A countdown at 0 or below never reaches 0 again; not counting it on keeps it in range.
    if (*count <= 0 || --*count != 0) return false;
    *count = readBorder(key);
    return true;
}

// Returns the scale from before the freeze; callers must take it first and pass it to their
// callbacks, since afterwards the current scale reads 0.
float AdManager::freezeTime() {
    const float backedUpTimeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0.0f);
    return backedUpTimeScale;
}

// The callback holds a plain pointer to this manager, which must therefore outlive the pending ad.
// The report goes out while time is still frozen, and a time scale set by its receiver is
// overwritten by the restored one.
AdFailCallback AdManager::failReport(Report report, float backedUpTimeScale) {
    return [this, report, backedUpTimeScale](std::string, std::string) {
        sendReport(report);
        Engine::Time::SetTimeScale(backedUpTimeScale);
    };
}

AdCloseCallback AdManager::closeReport(Report report, float backedUpTimeScale) {
    return [this, report, backedUpTimeScale](std::string) {
        sendReport(report);
        Engine::Time::SetTimeScale(backedUpTimeScale);
    };
}

AdRewardCallback AdManager::rewardReport(Report report, float backedUpTimeScale) {
    return [this, report, backedUpTimeScale](std::string, std::optional<std::string>, float) {
        sendReport(report);
        Engine::Time::SetTimeScale(backedUpTimeScale);
    };
}

// Failure and close send the same report, so the play goes on whether or not an ad was shown.
void AdManager::AdPlayStart(bool isStageClear) {
    const float backedUpTimeScale = freezeTime();
    AdFailCallback onFail = failReport(Report::AdPlayStartEnd, backedUpTimeScale);
    AdCloseCallback onClose = closeReport(Report::AdPlayStartEnd, backedUpTimeScale);
    if (isStageClear)
        AppMoPubClient::ShowStageClearInterstitialAd(&adReadyNothing, onFail, onClose);
    else
        AppMoPubClient::ShowContinueInterstitialAd(&adReadyNothing, onFail, onClose);
}

// Only the reward callback reports the end that counts as success; a failed or closed ad reports a
// retire.
void AdManager::AdContinue() {
    const float backedUpTimeScale = freezeTime();
    AppMoPubClient::ShowContinueRewardedMovieAd(
        &adReadyNothing, failReport(Report::AdContinueRetire, backedUpTimeScale),
        closeReport(Report::AdContinueRetire, backedUpTimeScale),
        rewardReport(Report::AdContinueEnd, backedUpTimeScale));
}

void AdManager::AdCoinUp() {
    const float backedUpTimeScale = freezeTime();
    AppMoPubClient::ShowCoinBoostRewardedMovieAd(
        &adReadyNothing, failReport(Report::AdCoinUpRetire, backedUpTimeScale),
        closeReport(Report::AdCoinUpRetire, backedUpTimeScale),
        rewardReport(Report::AdCoinUpEnd, backedUpTimeScale));
}

// Without a manager the report is dropped, but the calling callback still restores the time scale.
void AdManager::sendReport(Report report) {
    if (!manager) return;
    switch (report) {
        case Report::AdPlayStartEnd:
            manager->RecieveAdPlayStartEnd();
            break;
        case Report::AdContinueEnd:
            manager->RecieveAdContinueEnd();
            break;
        case Report::AdContinueRetire:
            manager->RecieveAdContinueRetire();
            break;
        case Report::AdCoinUpEnd:
            manager->RecieveAdCoinUpEnd();
            break;
        case Report::AdCoinUpRetire:
            manager->RecieveAdCoinUpRetire();
            break;
    }
}

}  // namespace GameScene
