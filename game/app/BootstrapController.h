#pragma once
// The boot scene's only controller: restricts the log to errors, decides on the maker's
// logo, starts the analytics, attribution and ad clients with the application
// configuration, waits for the remote configuration and the logo, then loads the game
// scene. Analytics that fails, or is not ready within ANALYTICS_WAIT_LIMIT_SECONDS, is
// logged and the game goes on with the configured defaults served by the stand-by client.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "game/analytics/FirebaseClientConfig.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

class BootstrapController : public Engine::Component {
  public:
    enum class BootState {
        LogoDecision,
        SdkInitialization,
        WaitingForRemoteConfig,
        WaitingForLogo,
        LoadingGameScene,
    };

    static constexpr int GAME_SCENE_BUILD_INDEX = 1;
    // On the frame clock; the flags are read once a frame and the frame never waits for them.
    static constexpr double ANALYTICS_WAIT_LIMIT_SECONDS = 5.0;

    // Set in the scene.
    Engine::Animator* tessaroLogoAnimator = nullptr;
    // Active once the logo animation is over or was skipped; the animation activates it.
    Engine::GameObject* hasDoneAnimation = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    BootState State() const { return state; }

  private:
    bool shouldBeShowTessaroLogo();
    void initializeSdks();
    void advance();
    bool remoteConfigReady();
    void goOnWithoutAnalytics(const char* reason);

    BootState state = BootState::LogoDecision;
    double waitStartedAt = 0;
    NativeSDK::FirebaseSDK::RemoteConfigDefaultMap remoteConfigDefaults;
    // Shared with the failure handler, which may arrive after this scene is gone.
    std::shared_ptr<bool> analyticsFailed = std::make_shared<bool>(false);
    std::shared_ptr<Engine::AsyncOperation> loadOperation;
};
