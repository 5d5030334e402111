#pragma once
// Decodes a clip file into PCM for the audio back end: Ogg Vorbis (how the game's sounds
// ship, through stb_vorbis) or RIFF WAVE (WavDecoder), told apart by their first bytes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/windowed/WavDecoder.h"

namespace Engine {

class SoundDecoder {
  public:
    // False with `error` set when the bytes are neither a playable Vorbis stream nor a WAV.
    // A Vorbis stream decodes to 16-bit samples.
    static bool Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
    static bool DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error);
};

}  // namespace Engine
