#pragma once
// Names shared by the HUD and the footer dialogs.
#include <cstdint>

namespace GameScene {

// The footer button whose dialog is open.
enum class FooterBt : int32_t { Setting = 0, CatSelect = 1, Tutorial = 2, None = 3 };

// How the black screen comes in; each name is also its animation state.
enum class DisplayBlackType : int32_t { BlackFadeIn = 0, BlackFadeOut = 1, BlackStay = 2 };

constexpr const char* FooterBtName(FooterBt bt) {
    switch (bt) {
        case FooterBt::Setting:
            return "Setting";
        case FooterBt::CatSelect:
            return "CatSelect";
        case FooterBt::Tutorial:
            return "Tutorial";
        case FooterBt::None:
            return "None";
    }
    return "";
}

constexpr const char* DisplayBlackTypeName(DisplayBlackType type) {
    switch (type) {
        case DisplayBlackType::BlackFadeIn:
            return "BlackFadeIn";
        case DisplayBlackType::BlackFadeOut:
            return "BlackFadeOut";
        case DisplayBlackType::BlackStay:
            return "BlackStay";
    }
    return "";
}

}  // namespace GameScene
