/*
 * Drops vibration requests while the switch is off and forwards the rest unchanged, leaving the
 * length check to VibrateController::Vibrate.
 */
#include "game/app/VibController.h"

#include "game/app/VibrateController.h"

namespace GameScene {

void VibController::VibOn(int64_t vibTime) {
    if (!isVibActive) return;
    VibrateController::Vibrate(vibTime);
}

void VibController::SetState(int state) {
    if (state == 1) {
        isVibActive = true;
    } else if (state == 0) {
        isVibActive = false;
    }
}

}  // namespace GameScene
