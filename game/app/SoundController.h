#pragma once
// The game's front door to the sound manager: holds the user's sound switch and turns a
// request into the matching manager call, or drops it while sound is off.
#include <string_view>

#include "engine/core/Component.h"

namespace GameScene {

class GameSceneManager;

class SoundController : public Engine::Component {
  public:
    enum class SoundType : int { SE = 0, BGM_in = 1, BGM_out = 2 };

    static constexpr std::string_view AMBIENT_BGM = "MyCat_ambient";
    static constexpr float AMBIENT_VOLUME = 0.5f;
    static constexpr float AMBIENT_FADE = 1.0f;

    GameSceneManager* manager = nullptr;
    // The user's setting; off until the game flow reads the stored one.
    bool isSoundPlay = false;

    // `fade` is ignored for effects; a fade-out runs at the rate its loop faded in with.
    void PlaySound(SoundType sType, std::string_view soundFileName, float volume, float fade);
    // 1 = on, 0 = off; any other value leaves the switch as it is.
    void SetSoundSetting(int flag);
    // Starts the ambient loop when sound is on.
    void BgmCtr(bool isPlay);

    static const char* SoundTypeName(SoundType sType);
};

}  // namespace GameScene
