#pragma once
// The footer's help button and the how-to-play panel it opens; on stage 1 the panel opens
// by itself when an attempt is set up.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

class TutorialController : public Engine::Component {
  public:
    static constexpr float TEXT_OPEN_DELAY = 0.25f;
    static constexpr float BT_IN_SCALE = 0.75f;
    static constexpr float BT_IN_TIME = 0.1f;
    static constexpr float BT_OUT_SCALE = 0.4f;
    static constexpr float BT_OUT_TIME = 0.15f;
    static constexpr float BT_OUT_HIDE_AT = 0.1f;

    GameSceneManager* manager = nullptr;
    Engine::RectTransform* RectBtHelp = nullptr;
    Engine::GameObject* RectTextTutorial = nullptr;

    void FirstPlay();
    void BtTap();
    void DispCtr(bool isDisp);
    void BtQuickClose();

    bool IsActive() const { return isActive; }

    void Start() override;
    void OnDestroy() override;

  private:
    void textOpenLater();

    bool isActive = false;
    Engine::Sequence seqBt;
    Engine::Sequence seqText;
};

}  // namespace GameScene
