#include "engine/platform/windowed/SoundDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace Engine {

bool SoundDecoder::Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error) {
    if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0)
        return WavDecoder::Decode(bytes, size, out, error);
    out = WavData{};
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "too large";
        return false;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        std::free(samples);
        error = "not a Vorbis stream stb_vorbis can decode";
        return false;
    }
    if (channels < 1 || channels > 2 || rate <= 0) {
        std::free(samples);
        error = "only mono and stereo are supported";
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    out.bitsPerSample = 16;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    out.samples.resize(count * 2);
    // Little-endian 16-bit, as WAV data is stored.
    for (size_t i = 0; i < count; ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        out.samples[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out.samples[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::free(samples);
    return true;
}

bool SoundDecoder::DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open";
        return false;
    }
    std::streamoff len = in.tellg();
    if (len <= 0 || len > (256 << 20)) {
        error = "empty or too large";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), len)) {
        error = "cannot read";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), out, error);
}

}  // namespace Engine
