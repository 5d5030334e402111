/*
 * Renders the tail by reading the clip's frames from the stop point on, widening 8-bit samples to
 * 16 bits and scaling them by a falling half-cosine.
 */
#include "engine/platform/windowed/FadeTail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

int FadeTail::Frames(int sampleRate) {
    return std::clamp(static_cast<int>(std::lround(SECONDS * static_cast<float>(sampleRate))), 1,
                      MAX_FRAMES);
}

int FadeTail::Render(const PcmView& clip, long offset, bool loop, int16_t* out) {
    const int ch = clip.channels;
    const int bytes = clip.bitsPerSample / 8;
    if (ch < 1 || ch > MAX_CHANNELS || (bytes != 1 && bytes != 2) || clip.sampleRate <= 0) return 0;
    if (!clip.samples) return 0;
    // Integer division drops an incomplete last frame.
    const long frames = static_cast<long>(clip.bytes) / (ch * bytes);
    if (frames <= 0) return 0;
    const int n = Frames(clip.sampleRate);
    for (int j = 0; j < n; ++j) {
        long at = offset + j;
        // The second modulo brings negative positions into range: -1 in a clip of 100 frames
        // becomes 99.
        if (loop) at = ((at % frames) + frames) % frames;
        const bool inside = at >= 0 && at < frames;
        // At 44100 Hz n is 176: the first gain is just under 1, the last (j = 175) exactly 0.
        const double gain = 0.5 * (1 + std::cos(std::numbers::pi * (j + 1) / n));
        for (int c = 0; c < ch; ++c) {
            int v = 0;
            if (inside) {
                const uint8_t* p = clip.samples + (at * ch + c) * bytes;
                // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes
                // 32512.
                v = bytes == 2 ? static_cast<int16_t>(p[0] | (p[1] << 8)) : (p[0] - 128) * 256;
            }
            out[j * ch + c] = static_cast<int16_t>(std::lround(v * gain));
        }
    }
    return n;
}

}  // namespace Engine
