#pragma once
// The few milliseconds a stopped sound fades out over. Stopping an OpenAL source cuts its
// waveform dead, which clicks; the back end instead hands what the source would have played
// next to a short tail voice, shaped by a half-cosine down to silence, and stops the source.
#include <cstddef>
#include <cstdint>

#include "engine/platform/windowed/WavDecoder.h"

namespace Engine {

// The samples a tail reads: a decoded clip's, wherever they are kept.
struct PcmView {
    const uint8_t* samples = nullptr;
    size_t bytes = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;

    static PcmView Of(const WavData& w) {
        return {w.samples.data(), w.samples.size(), w.channels, w.sampleRate, w.bitsPerSample};
    }
};

class FadeTail {
  public:
    static constexpr float SECONDS = 0.004f;  // at most 5 ms, so a stop still sounds prompt
    static constexpr int MAX_FRAMES = 256;    // 4 ms at up to 64 kHz
    static constexpr int MAX_CHANNELS = 2;

    // Frames of the tail for a clip of this rate.
    static int Frames(int sampleRate);
    // Writes the tail of `clip` from frame `offset` on as 16-bit interleaved samples into
    // `out` (room for MAX_FRAMES x channels) and returns its frame count: the clip's own
    // samples times the fade, wrapping round for a loop, silence past a one-shot's end.
    // 0 when the clip is empty or not 8/16-bit mono/stereo.
    static int Render(const PcmView& clip, long offset, bool loop, int16_t* out);
    static int Render(const WavData& clip, long offset, bool loop, int16_t* out) {
        return Render(PcmView::Of(clip), offset, loop, out);
    }
};

}  // namespace Engine
