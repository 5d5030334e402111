// The sound decoder: any bytes, read as an Ogg Vorbis stream (stb_vorbis) or a RIFF WAVE
// file, decode or are refused with a reason; what decodes is whole frames of the stated
// format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/windowed/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::WavData out;
    std::string error;
    if (!Engine::SoundDecoder::Decode(data, size, out, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (out.channels < 1 || out.channels > 2 || out.sampleRate <= 0) std::abort();
    if (out.bitsPerSample != 8 && out.bitsPerSample != 16) std::abort();
    const size_t frame = static_cast<size_t>(out.channels) * (out.bitsPerSample / 8);
    if (out.samples.size() % frame != 0) std::abort();
    return 0;
}
