#pragma once
// Reads the PCM samples of a RIFF WAVE file (8- or 16-bit integer PCM, mono or stereo),
// the formats the game's clips come in. Anything else is refused with a reason.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<uint8_t> samples;  // interleaved, as stored (16-bit little-endian)
};

class WavDecoder {
  public:
    // False with `error` set when the bytes are not a WAV this can play.
    static bool Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
    static bool DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error);
};

}  // namespace Engine
