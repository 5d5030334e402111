#pragma once
// The game's vibration switch: a request reaches the vibrator only while the user has
// vibration on.
#include <cstdint>

#include "engine/core/Component.h"

namespace GameScene {

class GameSceneManager;

class VibController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    // The user's setting; the settings dialog flips it directly.
    bool isVibActive = true;

    void VibOn(int64_t vibTime);
    // 1 = on, 0 = off; any other value leaves the switch as it is.
    void SetState(int state);
};

}  // namespace GameScene
