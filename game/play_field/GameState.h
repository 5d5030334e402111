#pragma once
// The state of the game scene; the manager holds it and every touch asks it first.
#include <cstdint>

namespace GameScene {

enum class GameState : int32_t {
    Wait = 0,
    RoadMaking = 1,
    RoadDownAnime = 2,
    PlayerMove = 3,
    CameraMove = 4,
    Lose = 5,
    ContinueDialog = 6,
    CatSelectDialog = 7,
    SettingsDialog = 8,
    AdPlay = 9,
    Legal_Terms = 10,
    Legal_PrivacyPolicy = 11,
    None = 12,
};

// The value's name as written in traces and logs ("Wait", "Legal_Terms" ...).
constexpr const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Wait:
            return "Wait";
        case GameState::RoadMaking:
            return "RoadMaking";
        case GameState::RoadDownAnime:
            return "RoadDownAnime";
        case GameState::PlayerMove:
            return "PlayerMove";
        case GameState::CameraMove:
            return "CameraMove";
        case GameState::Lose:
            return "Lose";
        case GameState::ContinueDialog:
            return "ContinueDialog";
        case GameState::CatSelectDialog:
            return "CatSelectDialog";
        case GameState::SettingsDialog:
            return "SettingsDialog";
        case GameState::AdPlay:
            return "AdPlay";
        case GameState::Legal_Terms:
            return "Legal_Terms";
        case GameState::Legal_PrivacyPolicy:
            return "Legal_PrivacyPolicy";
        case GameState::None:
            return "None";
    }
    return "";
}

}  // namespace GameScene
