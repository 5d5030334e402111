#pragma once
// Tokens and ad unit ids appear in log lines only masked: at most an eighth of the
// characters at each end stays readable ("ab**************yz" for a 32-character id),
// short ones are all stars, and an empty one reads "<empty>".
#include <string>
#include <string_view>

std::string MaskSecret(std::string_view secret);
