#include "game/app/SoundController.h"

#include <string>

#include "engine/core/Trace.h"
#include "game/app/SoundManager.h"

namespace GameScene {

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
    if (!sm) return;
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("sound", {{"type", SoundTypeName(sType)},
                                      {"name", std::string(soundFileName)},
                                      {"volume", volume}});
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

void SoundController::SetSoundSetting(int flag) {
    if (flag == 1) {
        isSoundPlay = true;
    } else if (flag == 0) {
        isSoundPlay = false;
    }
}

void SoundController::BgmCtr(bool isPlay) {
    if (isSoundPlay && isPlay)
        PlaySound(SoundType::BGM_in, AMBIENT_BGM, AMBIENT_VOLUME, AMBIENT_FADE);
}

}  // namespace GameScene
