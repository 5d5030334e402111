/*
 * Converts ad modes to their command words and back through one shared table, so the word that
 * parses to a mode is also the word printed for it.
 */
#include "sdk/ad_network/AdMode.h"

#include <array>
#include <utility>

namespace AdNetwork {
namespace {
constexpr std::array<std::pair<AdMode, const char*>, 5> NAMES{{{AdMode::Fill, "fill"},
                                                               {AdMode::NoFill, "nofill"},
                                                               {AdMode::Watch, "watch"},
                                                               {AdMode::CloseEarly, "close-early"},
                                                               {AdMode::PlayFail, "play-fail"}}};
}

std::optional<AdMode> ParseAdMode(std::string_view text) {
    for (const auto& [mode, name] : NAMES)
        if (text == name) return mode;
    // The match is exact and case-sensitive, so "Fill" gives nullopt just as an unknown word does.
    return std::nullopt;
}

const char* AdModeName(AdMode mode) {
    for (const auto& [m, name] : NAMES)
        if (m == mode) return name;
    return "fill";
}

}  // namespace AdNetwork
