// The fade-out that replaces a stopped source's cut: it must carry on the clip's waveform
// from the sample where it stopped and reach silence within 5 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/platform/windowed/FadeTail.h"

using Engine::FadeTail;
using Engine::WavData;

namespace {

// A 16-bit clip of `frames` frames, channel c of frame i = value(i, c).
template <typename F>
WavData clip16(int channels, int frames, F value) {
    WavData w;
    w.channels = channels;
    w.sampleRate = 44100;
    w.bitsPerSample = 16;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            int16_t v = static_cast<int16_t>(value(i, c));
            w.samples.push_back(static_cast<uint8_t>(v & 0xff));
            w.samples.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
        }
    return w;
}

int sineAt(int i, int) {
    return static_cast<int>(
        std::lround(20000 * std::sin(2 * std::numbers::pi * 441 * i / 44100.0)));
}

TEST(FadeTail, GoesOnFromTheStopAndFadesToSilenceWithin5Ms) {
    const WavData w = clip16(1, 44100, sineAt);
    int16_t out[FadeTail::MAX_FRAMES * FadeTail::MAX_CHANNELS];
    for (long offset : {0L, 1234L, 30001L}) {
        SCOPED_TRACE(offset);
        const int n = FadeTail::Render(w, offset, false, out);
        ASSERT_GT(n, 0);
        EXPECT_LE(n, static_cast<int>(0.005 * 44100));
        // The first sample is the one the source would have played next, nearly at full gain.
        EXPECT_NEAR(out[0], sineAt(static_cast<int>(offset), 0), 30);
        EXPECT_EQ(out[n - 1], 0);
        // Never louder than the clip, and no step larger than the sine's own steepest.
        const double steepest = 20000 * 2 * std::numbers::pi * 441 / 44100 + 2;
        double prev = sineAt(static_cast<int>(offset) - 1, 0);
        for (int j = 0; j < n; ++j) {
            EXPECT_LE(std::abs(out[j]), std::abs(sineAt(static_cast<int>(offset) + j, 0)) + 1);
            EXPECT_LE(std::fabs(out[j] - prev), steepest) << "at " << j;
            prev = out[j];
        }
    }
}

TEST(FadeTail, LoopsWrapOneShotsEndAndChannelsStayApart) {
    int16_t out[FadeTail::MAX_FRAMES * FadeTail::MAX_CHANNELS];
    // A constant clip shows the gain curve alone; 100 frames is shorter than the tail.
    const WavData flat = clip16(2, 100, [](int, int c) { return c == 0 ? 10000 : -10000; });
    const int n = FadeTail::Render(flat, 90, true, out);
    ASSERT_GT(n, 20);
    for (int j = 0; j + 1 < n; ++j) {
        EXPECT_EQ(out[2 * j], -out[2 * j + 1]) << "left and right keep their own samples";
        EXPECT_GE(out[2 * j], out[2 * j + 2]) << "the gain only falls";
    }
    EXPECT_GT(out[2 * 15], 0) << "a loop carries on from its start";
    FadeTail::Render(flat, 90, false, out);
    EXPECT_GT(out[2 * 5], 0);
    EXPECT_EQ(out[2 * 15], 0) << "a one-shot is silent past its end";

    WavData eight;
    eight.channels = 1;
    eight.sampleRate = 22050;
    eight.bitsPerSample = 8;
    eight.samples.assign(1000, 128 + 64);
    ASSERT_EQ(FadeTail::Render(eight, 0, false, out), FadeTail::Frames(22050));
    EXPECT_NEAR(out[0], 64 * 256, 64 * 256 * 0.01);

    WavData empty;
    EXPECT_EQ(FadeTail::Render(empty, 0, false, out), 0);
}

}  // namespace
