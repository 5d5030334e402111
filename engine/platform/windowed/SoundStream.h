#pragma once
// A clip's samples pulled a piece at a time, for a long clip (the music) that is played
// from a few small queued buffers instead of one buffer of its whole length. Ogg Vorbis is
// decoded as it is read, from the file's bytes; a WAV is read from its decoded samples.
// The pieces, joined, are exactly what SoundDecoder gives for the whole clip.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/windowed/WavDecoder.h"

struct stb_vorbis;

namespace Engine {

class SoundStream {
  public:
    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // False with `error` set when the bytes are neither a playable Vorbis stream nor a WAV.
    bool Open(std::string bytes, std::string& error);
    bool OpenFile(const std::filesystem::path& file, std::string& error);

    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    // Writes up to `frames` frames of 16-bit interleaved samples to `out` and returns how
    // many it wrote: fewer only at the clip's end, 0 once there.
    size_t Read(int16_t* out, size_t frames);
    // Back to the clip's first sample.
    bool Rewind();

  private:
    bool openVorbis(std::string& error);

    std::string bytes;              // the Ogg file, read from as it decodes
    std::unique_ptr<char[]> arena;  // all of stb_vorbis's memory, as SoundDecoder's
    size_t arenaBytes = 0;
    stb_vorbis* vorbis = nullptr;
    float** frame = nullptr;  // the decoded frame being read out
    int frameLength = 0, frameRead = 0;
    WavData wav;  // a WAV's samples, when the clip is one
    size_t wavFrame = 0;
    int channels = 0;
    int sampleRate = 0;
};

}  // namespace Engine
