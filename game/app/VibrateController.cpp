#include "game/app/VibrateController.h"

#include "engine/host/Host.h"

void VibrateController::Vibrate(int64_t milliseconds) {
    // A zero or negative length is not a vibration; vibrator services reject it.
    if (milliseconds <= 0) return;
    Engine::Host::Vibrate(static_cast<long>(milliseconds));
}
