/*
 * Passes sound requests on to the SoundManager, with a trace line for each, as long as sound is
 * switched on. Requests made while it is off are dropped, not queued, so switching it on again
 * does not bring them back. The ambient music takes the same path through PlaySound.
 */
#include "game/app/SoundController.h"

#include <cmath>
#include <string>

#include "engine/core/Trace.h"
#include "game/app/SoundManager.h"

namespace GameScene {

namespace {
// 0.6f reads as 0.6 in the trace, not as the float's 0.6000000238…
double traceVolume(float v) {
    // 0.6f times a million is about 600000.024, which rounds to 600000 and divides back to 0.6.
    return std::round(static_cast<double>(v) * 1e6) / 1e6;
}
}  // namespace

const char* SoundController::SoundTypeName(SoundType sType) {
    switch (sType) {
        case SoundType::SE:
            return "SE";
        case SoundType::BGM_in:
            return "BGM_in";
        case SoundType::BGM_out:
            return "BGM_out";
    }
    return "";
}

void SoundController::PlaySound(SoundType sType, std::string_view soundFileName, float volume,
                                float fade) {
    if (!isSoundPlay) return;
    SoundManager* sm = SoundManager::Instance();
    // Checked before tracing, so a trace line means that a manager was there to take the request.
    if (!sm) return;
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("sound", {{"type", SoundTypeName(sType)},
                                      {"name", std::string(soundFileName)},
                                      {"volume", traceVolume(volume)}});
    switch (sType) {
        case SoundType::SE:
            sm->PlaySE(soundFileName, volume);
            break;
        case SoundType::BGM_in:
            sm->FadeInBGM(soundFileName, fade, volume);
            break;
        case SoundType::BGM_out:
            sm->FadeOutBGM(soundFileName, fade);
            break;
    }
}

// Other values leave the setting as it was. Only later requests are affected; nothing already
// playing is stopped here.
void SoundController::SetSoundSetting(int flag) {
    if (flag == 1) {
        isSoundPlay = true;
    } else if (flag == 0) {
        isSoundPlay = false;
    }
}

// False does nothing: it does not fade the ambient music out.
void SoundController::BgmCtr(bool isPlay) {
    if (isSoundPlay && isPlay)
        PlaySound(SoundType::BGM_in, AMBIENT_BGM, AMBIENT_VOLUME, AMBIENT_FADE);
}

}  // namespace GameScene
