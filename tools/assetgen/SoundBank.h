#pragma once
// Every sound of the game, synthesised from a seed.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Synth.h"

namespace AssetGen {

struct SoundClip {
    std::string path;  // resource path without extension, e.g. "Sound/SE/MyCat_mew"
    Samples samples;   // mono, SAMPLE_RATE
    bool loop = false;
};

std::vector<SoundClip> MakeSounds(uint32_t seed);

}  // namespace AssetGen
