#include "engine/platform/windowed/SoundDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/audio/OggVorbisInfo.h"
#include "engine/resources/BoundedRead.h"

namespace Engine {
// stb_vorbis's own float-to-16-bit rounding (add a magic number, read the mantissa) without
// the int overflow it has on a damaged stream's huge samples, so shipped clips decode to the
// same samples as through stb_vorbis_get_frame_short_interleaved.
short SoundDecoder::ToShort(float x) {
    constexpr float MAGIC = 1.5f * (1 << 8) + 0.5f / (1 << 15);
    constexpr int64_t ADDEND = ((150 - 15) << 23) + (1 << 22);
    const float f = x + MAGIC;
    int32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const int64_t v = int64_t{bits} - ADDEND;
    return static_cast<short>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

bool SoundDecoder::Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error) {
    if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0)
        return WavDecoder::Decode(bytes, size, out, error);
    out = WavData{};
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "too large";
        return false;
    }
    if (!OggVorbisInfo::CommentsFit(bytes, size)) {
        error = "a damaged Vorbis comment header";
        return false;
    }
    // All of stb_vorbis's memory comes from one arena: a damaged stream can neither leak
    // (its error paths forget some of what they allocate) nor ask for more than this.
    // The comment list takes up to 8 bytes per 4 of the file: room for that on top.
    std::vector<char> arena(VORBIS_ARENA_BYTES + 4 * size);
    stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &err, &alloc);
    if (!v) {
        error = "not a Vorbis stream stb_vorbis can decode";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 ||
        info.sample_rate > static_cast<unsigned>(INT32_MAX)) {
        stb_vorbis_close(v);
        error = "only mono and stereo are supported";
        return false;
    }
    const int channels = info.channels;
    const size_t maxSamples = static_cast<size_t>(MAX_CLIP_SECONDS) * info.sample_rate * channels;
    // Straight into the clip's bytes, reserved at the length the stream gives (within what a
    // file of this size can plausibly hold): growing by doubling, and a second copy, would
    // hold up to three times the clip while the music decodes.
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    const size_t claimed = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (frames > 0 && claimed <= maxSamples && claimed <= size * MAX_SAMPLES_PER_BYTE)
        out.samples.reserve(claimed * 2);
    for (;;) {
        float** output = nullptr;
        const int n = stb_vorbis_get_frame_float(v, nullptr, &output);
        if (n <= 0) break;
        // Little-endian 16-bit, as WAV data is stored.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) {
                const auto u = static_cast<uint16_t>(ToShort(output[c][i]));
                out.samples.push_back(static_cast<uint8_t>(u & 0xFF));
                out.samples.push_back(static_cast<uint8_t>(u >> 8));
            }
        if (out.samples.size() / 2 > maxSamples) {
            stb_vorbis_close(v);
            out = WavData{};
            error = "longer than a clip the game plays";
            return false;
        }
    }
    stb_vorbis_close(v);
    out.channels = channels;
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.bitsPerSample = 16;
    return true;
}

bool SoundDecoder::DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error) {
    std::string bytes;
    if (ReadRegularFile(file, MAX_FILE_BYTES, bytes, error) != BoundedReadResult::Ok) {
        if (error.empty()) error = "not found";
        return false;
    }
    if (bytes.empty()) {
        error = "empty";
        return false;
    }
    return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

}  // namespace Engine
