#pragma once
// Attribution tokens appear in log lines only masked: at most an eighth of the characters
// at each end stays readable ("ab**************yz" for a 32-character token), short ones
// are all stars, and an empty one reads "<empty>". Ad unit ids are no secret: the ad
// client's call and status lines name them whole, and so do the configuration texts.
#include <string>
#include <string_view>

std::string MaskSecret(std::string_view secret);
