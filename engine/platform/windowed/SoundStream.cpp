/*
 * Plays out a clip in pieces from one of two sources: a WAV decoded whole by Open, or an Ogg
 * Vorbis stream decoded frame by frame as Read asks for it. OpenFile loads the bytes and hands
 * them to Open, which picks the source and sets the channel count last, so a count of 0 means
 * there is nothing to read. After that, a null decoder pointer sends Read and Rewind down the WAV
 * path. The decoder works inside the file bytes and the arena held here, so both must stay in
 * place while it is open.
 */
#include "engine/platform/windowed/SoundStream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/audio/OggVorbisInfo.h"
#include "engine/platform/windowed/SoundDecoder.h"
#include "engine/resources/BoundedRead.h"

namespace Engine {

SoundStream::SoundStream() = default;

SoundStream::~SoundStream() {
    // Runs before the members are destroyed, so the arena and the bytes still exist while the
    // decoder closes.
    if (vorbis) stb_vorbis_close(vorbis);
}

bool SoundStream::OpenFile(const std::filesystem::path& file, std::string& error) {
    std::string read;
    if (ReadRegularFile(file, SoundDecoder::MAX_FILE_BYTES, read, error) != BoundedReadResult::Ok) {
        // The reader's own message is kept; only a failure without one is reported as a missing
        // file.
        if (error.empty()) error = "not found";
        return false;
    }
    return Open(std::move(read), error);
}

bool SoundStream::Open(std::string b, std::string& error) {
    if (b.empty()) {
        error = "empty";
        return false;
    }
    // The length test guards the four-byte compare. Whatever lacks the Ogg signature is tried as a
    // WAV.
    if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) {
        if (!WavDecoder::Decode(reinterpret_cast<const uint8_t*>(b.data()), b.size(), wav, error))
            return false;
        if (wav.channels < 1 || wav.channels > 2 || wav.sampleRate <= 0) {
            error = "only mono and stereo are supported";
            return false;
        }
        channels = wav.channels;
        sampleRate = wav.sampleRate;
        wavFrame = 0;
        return true;
    }
    // Moved into the member before opening: stb_vorbis_open_memory keeps a pointer to the data
    // rather than a copy.
    bytes = std::move(b);
    // stb_vorbis takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "too large";
        return false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!OggVorbisInfo::CommentsFit(data, bytes.size())) {
        error = "a damaged Vorbis comment header";
        return false;
    }
    // Left uninitialised: stb_vorbis touches only what it uses, so the untouched rest of
    // the arena never becomes resident.
    arenaBytes = SoundDecoder::VORBIS_ARENA_BYTES + 4 * bytes.size();
    // A 3 MiB file gets 1 + 12 = 13 MiB of address space here.
    arena.reset(new char[arenaBytes]);
    if (!openVorbis(error)) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 ||
        info.sample_rate > static_cast<unsigned>(INT32_MAX)) {
        error = "only mono and stereo are supported";
        return false;
    }
    channels = info.channels;
    sampleRate = static_cast<int>(info.sample_rate);
    return true;
}

bool SoundStream::openVorbis(std::string& error) {
    // The old decoder lives in the arena that the new one is about to overwrite, so it is closed
    // first. The frame pointer led into that same memory and is dropped with it.
    if (vorbis) stb_vorbis_close(vorbis);
    frame = nullptr;
    frameLength = frameRead = 0;
    stb_vorbis_alloc alloc{arena.get(), static_cast<int>(arenaBytes)};
    int err = 0;
    vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), &err, &alloc);
    if (!vorbis) {
        error = "not a Vorbis stream stb_vorbis can decode";
        return false;
    }
    return true;
}

size_t SoundStream::Read(int16_t* out, size_t frames) {
    if (channels == 0) return 0;
    if (!vorbis) {
        const size_t bytesPerFrame = static_cast<size_t>(channels * wav.bitsPerSample / 8);
        // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
        // frame, count as 2 frames.
        const size_t total = bytesPerFrame ? wav.samples.size() / bytesPerFrame : 0;
        // The inner min keeps the unsigned subtraction from wrapping below zero.
        const size_t n = std::min(frames, total - std::min(total, wavFrame));
        const uint8_t* p = wav.samples.data() + wavFrame * bytesPerFrame;
        // 16-bit samples are stored low byte first. 8-bit ones are unsigned around 128, so 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (size_t i = 0; i < n * static_cast<size_t>(channels); ++i)
            out[i] = wav.bitsPerSample == 16 ? static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8))
                                             : static_cast<int16_t>((p[i] - 128) * 256);
        wavFrame += n;
        return n;
    }
    size_t done = 0;
    while (done < frames) {
        // A decoded frame often outlasts one call; its unread rest stays valid until the next
        // decode, so decoding waits until it is used up.
        if (frameRead == frameLength) {
            frameLength = stb_vorbis_get_frame_float(vorbis, nullptr, &frame);
            frameRead = 0;
            if (frameLength <= 0) {
                // Zero equals frameRead, so a later call asks the decoder again instead of reading
                // from a frame that is not there.
                frameLength = 0;
                break;
            }
        }
        const size_t n = std::min(frames - done, static_cast<size_t>(frameLength - frameRead));
        // The decoder gives one array per channel and the output is interleaved: in stereo, frame
        // 3 of the right channel lands at index 7.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                out[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                    SoundDecoder::ToShort(frame[c][static_cast<size_t>(frameRead) + i]);
        frameRead += static_cast<int>(n);
        done += n;
    }
    return done;
}

bool SoundStream::Rewind() {
    if (channels == 0) return false;
    if (!vorbis) {
        wavFrame = 0;
        return true;
    }
    // Opened afresh rather than seeking, so a loop's every round decodes as the first did.
    std::string error;
    return openVorbis(error);
}

}  // namespace Engine
