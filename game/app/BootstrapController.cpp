/*
 * Drives the boot as a small state machine that moves only forward. Awake decides on the logo,
 * Start launches the clients and begins the wait, and Update calls advance on later frames until
 * the scene load is requested. The failure handler and the time limit both lead to
 * goOnWithoutAnalytics, which reuses the defaults saved by initializeSdks, so that method has to
 * run before the wait.
 */
#include "game/app/BootstrapController.h"

#include <cctype>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/render/Animator.h"
#include "game/ads/MoPubClient.h"
#include "game/analytics/AdjustClient.h"
#include "game/analytics/FirebaseClient.h"
#include "game/analytics/FirebaseClientImplNull.h"
#include "game/app/ApplicationConfig.h"

using NativeSDK::FirebaseSDK::FirebaseClient;

void BootstrapController::Awake() {
    // Only errors from here on; a filter forced from the command line still wins.
    Engine::Log::SetFilter(Engine::LogLevel::Error);
    // Without an animator nothing would ever activate hasDoneAnimation, so the logo then counts as
    // skipped and the object is activated below.
    bool showLogo = shouldBeShowTessaroLogo() && tessaroLogoAnimator;
    if (tessaroLogoAnimator) tessaroLogoAnimator->SetEnabled(showLogo);
    if (hasDoneAnimation) hasDoneAnimation->SetActive(!showLogo);
}

bool BootstrapController::shouldBeShowTessaroLogo() {
    try {
        std::string country = Engine::Host::LocaleCountry();
        // Upper case makes "us" and "US" equal. The cast is needed because toupper is undefined
        // for negative char values.
        for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return country == "US";
    } catch (const std::exception&) {
        // A failed country lookup only costs the logo; the boot goes on.
        return false;
    }
}

void BootstrapController::Start() {
    state = BootState::SdkInitialization;
    initializeSdks();
    state = BootState::WaitingForRemoteConfig;
    waitStartedAt = Engine::Time::RealtimeSinceStartup();
    advance();
}

void BootstrapController::Update() {
    advance();
}

void BootstrapController::initializeSdks() {
    ApplicationConfig& config = ApplicationConfig::Instance();

    NativeSDK::FirebaseSDK::FirebaseClientConfig firebaseConfig;
    // Kept in a member because goOnWithoutAnalytics hands the same defaults to the stand-by
    // client.
    remoteConfigDefaults = config.FirebaseConfig.BuildRemoteConfigDefaultsForSDKInitialization();
    firebaseConfig.RemoteConfigDefaults = remoteConfigDefaults;
    // Success needs no action here: remoteConfigReady polls the client instead.
    firebaseConfig.OnComplete = [](NativeSDK::FirebaseSDK::IFirebaseClientImpl&) {};
    // Captures a copy of the shared pointer and not this, so a late call touches no member of the
    // controller.
    firebaseConfig.OnFail = [failed = analyticsFailed](const std::string& message) {
        Engine::Log::Error(message);
        *failed = true;
    };
    FirebaseClient::Instance().Initialize(&firebaseConfig, ApplicationConfig::IsProductionBuild());

    NativeSDK::AdjustSDK::AdjustClient::Instance().Initialize(
        &config.AdjustConfig, ApplicationConfig::IsProductionBuild());

    NativeSDK::MoPubSDK::MoPubClient::Instance().Initialize(
        &config.MoPubConfig.BuildForSDKInitialization());
}

bool BootstrapController::remoteConfigReady() {
    FirebaseClient& client = FirebaseClient::Instance();
    // Readiness is tested before the failure flag and the limit, so a client that becomes ready on
    // the last frame is still used.
    if (client.IsReady() && client.IsUpToDate()) return true;
    if (*analyticsFailed) {
        goOnWithoutAnalytics("analytics is not available");
        return true;
    }
    // With a wait begun at 2.0 s, the first frame at 7.0 s or later gives up.
    if (Engine::Time::RealtimeSinceStartup() - waitStartedAt >= ANALYTICS_WAIT_LIMIT_SECONDS) {
        goOnWithoutAnalytics("analytics was not ready in time");
        return true;
    }
    return false;
}

void BootstrapController::goOnWithoutAnalytics(const char* reason) {
    Engine::Log::ErrorF(
        "BootstrapController: {}; the game goes on with the default remote configuration", reason);
    // The stand-by client then serves the defaults and counts as ready; should the service
    // still complete later, it takes over.
    NativeSDK::FirebaseSDK::FirebaseClientConfig fallback;
    fallback.RemoteConfigDefaults = remoteConfigDefaults;
    NativeSDK::FirebaseSDK::FirebaseClientImpl::FirebaseClientImplNull::Instance().Initialize(
        &fallback, ApplicationConfig::IsProductionBuild());
}

void BootstrapController::advance() {
    // Separate ifs rather than a switch let one call pass through both waits when neither holds it
    // up.
    if (state == BootState::WaitingForRemoteConfig) {
        if (!remoteConfigReady()) return;
        state = BootState::WaitingForLogo;
    }
    if (state == BootState::WaitingForLogo) {
        if (hasDoneAnimation && !hasDoneAnimation->ActiveInHierarchy()) return;
        // Leaving the waiting state makes later calls do nothing, so the scene is requested once.
        state = BootState::LoadingGameScene;
        loadOperation = Engine::SceneManager::LoadSceneAsync(GAME_SCENE_BUILD_INDEX);
    }
}
