/*
 * Masks a text at its own length, apart from the empty one.
 */
#include "game/app/MaskSecret.h"

std::string MaskSecret(std::string_view secret) {
    if (secret.empty()) return "<empty>";
    // Rounds down: 7 characters give 0, while 15 give 1 at each end around 13 stars.
    size_t shown = secret.size() / 8;
    std::string masked;
    masked.reserve(secret.size());
    masked.append(secret.substr(0, shown));
    masked.append(secret.size() - 2 * shown, '*');
    masked.append(secret.substr(secret.size() - shown));
    return masked;
}
