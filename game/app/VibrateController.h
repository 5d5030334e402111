#pragma once
// The bridge to the device's vibrator. The host layer owns the platform's vibrator service
// (the Android one on a phone, SDL haptics on the desktop), so this only passes requests on.
#include <cstdint>

class VibrateController {
  public:
    VibrateController() = delete;

    // One vibration of `milliseconds`; returns at once, the device does the rest.
    static void Vibrate(int64_t milliseconds);
};
