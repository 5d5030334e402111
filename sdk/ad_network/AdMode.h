#pragma once
// How the local ad network answers: set by --ads MODE and the script command "ads MODE".
#include <optional>
#include <string_view>

namespace AdNetwork {

enum class AdMode {
    Fill,        // "fill": ads load; a show runs its countdown and then ends by itself (headless)
                 // or waits for the close button (window); rewarded videos pay at the end
    NoFill,      // "nofill": every request fails with "No fill"
    Watch,       // "watch": ads load; a show always runs to the end (reward, then close)
    CloseEarly,  // "close-early": ads load; a show is closed before its end, without reward
    PlayFail,    // "play-fail": ads load; every show fails to play
};

// "fill", "nofill", "watch", "close-early", "play-fail"; nullopt for anything else.
std::optional<AdMode> ParseAdMode(std::string_view text);
const char* AdModeName(AdMode mode);

}  // namespace AdNetwork
