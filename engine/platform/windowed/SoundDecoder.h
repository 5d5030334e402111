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
    // Far above the game's clips (a few KiB, the music well under a megabyte).
    static constexpr size_t MAX_FILE_BYTES = 16u << 20;
    static constexpr int MAX_CLIP_SECONDS = 600;
    // What stb_vorbis may use to decode one stream, besides room for its comments.
    static constexpr size_t VORBIS_ARENA_BYTES = 1u << 20;
    // Samples a byte of Vorbis stream is trusted to hold when its length is reserved ahead:
    // far above what even silence packs into a byte, so that a small damaged file's claim
    // of hours of sound reserves nothing.
    static constexpr size_t MAX_SAMPLES_PER_BYTE = 1024;

    // False with `error` set when the bytes are neither a playable Vorbis stream nor a WAV.
    // A Vorbis stream decodes to 16-bit samples.
    static bool Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
    static bool DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error);
    // One decoded Vorbis sample as a 16-bit one.
    static short ToShort(float sample);
};

}  // namespace Engine
