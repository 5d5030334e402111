// The desktop's mixer: what each voice adds to the output, sample by sample, and how starts,
// stops, volume changes and the mute sound at their edges.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <string>
#include <thread>
#include <vector>

#include "engine/platform/sdl/SdlSoundOutput.h"
#include "engine/platform/windowed/Mixer.h"
#include "engine/platform/windowed/SoundStream.h"
#include "support/WavBytes.h"

using Engine::Mixer;
using Engine::PcmClip;

namespace {

PcmClip ramp(size_t frames, int channels = 1, int rate = 44100) {
    PcmClip c;
    c.channels = channels;
    c.sampleRate = rate;
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            c.samples.push_back(static_cast<int16_t>(100 * (i + 1) + (ch ? 7 : 0)));
    return c;
}

PcmClip sine(size_t frames, double amplitude = 16000) {
    PcmClip c;
    for (size_t i = 0; i < frames; ++i)
        c.samples.push_back(static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * 441 * i / 44100.0))));
    return c;
}

std::vector<int16_t> pull(Mixer& m, size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(m.Channels()));
    m.Mix(out.data(), frames);
    return out;
}

int steepest(const std::vector<int16_t>& s) {
    int most = 0;
    for (size_t i = 1; i < s.size(); ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

TEST(Mixer, ALoneClipComesOutSampleForSampleAndItsVoiceEndsWithIt) {
    Mixer m(44100, 1);
    const PcmClip c = ramp(1000);
    const Mixer::VoiceId v = m.Play(c, {});
    ASSERT_NE(v, 0u);
    // Pulled in pieces of odd sizes, across the mixer's own passes.
    std::vector<int16_t> out;
    for (size_t n : {1u, 300u, 700u, 250u}) {
        auto piece = pull(m, n);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(out[i], c.samples[i]) << "frame " << i;
    for (size_t i = 1000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "frame " << i;
    EXPECT_FALSE(m.Sounding(v));
    EXPECT_EQ(m.SoundingVoices(), 0u);
}

TEST(Mixer, ChannelsAreSpreadOrFoldedToTheOutput) {
    struct Case {
        int clipChannels, outChannels;
        std::vector<int16_t> want;  // the first frame
    };
    const Case cases[] = {
        {1, 2, {100, 100}},  // mono to both sides
        {2, 2, {100, 107}},  // stereo as it is
        {2, 1, {104}},       // stereo folded: the mean, rounded
        {1, 1, {100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.clipChannels) + " -> " + std::to_string(k.outChannels));
        Mixer m(44100, k.outChannels);
        const PcmClip c = ramp(10, k.clipChannels);
        ASSERT_NE(m.Play(c, {}), 0u);
        auto out = pull(m, 1);
        EXPECT_EQ(out, k.want);
    }
}

TEST(Mixer, VoicesAddUpAndALoudSumIsClippedNotWrapped) {
    Mixer m(44100, 1);
    PcmClip loud;
    loud.samples.assign(100, 30000);
    PcmClip low;
    low.samples.assign(100, -20000);
    m.Play(loud, {});
    m.Play(loud, {0.5f, 1, false});
    auto out = pull(m, 1);
    EXPECT_EQ(out[0], 32767);
    Mixer n(44100, 1);
    n.Play(low, {});
    n.Play(low, {});
    EXPECT_EQ(pull(n, 1)[0], -32768);
    Mixer k(44100, 1);
    k.Play(loud, {});
    k.Play(low, {});
    EXPECT_EQ(pull(k, 1)[0], 10000);
}

TEST(Mixer, ALoopGoesRoundWithoutASeamUntilItIsStopped) {
    Mixer m(44100, 1);
    const PcmClip c = ramp(37);
    const Mixer::VoiceId v = m.Play(c, {1, 1, true});
    auto out = pull(m, 37 * 5);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.samples[i % 37]) << i;
    EXPECT_TRUE(m.Sounding(v));
    // Turned off mid-round, it plays that round to its end.
    m.Set(v, {1, 1, false});
    out = pull(m, 40);
    EXPECT_EQ(out[36], c.samples[36]);
    EXPECT_EQ(out[37], 0);
    EXPECT_FALSE(m.Sounding(v));
}

TEST(Mixer, AStopFadesOutWithinFiveMillisecondsWithoutAStep) {
    Mixer m(44100, 1);
    const PcmClip c = sine(44100);
    const Mixer::VoiceId v = m.Play(c, {1, 1, true});
    auto before = pull(m, 1234);  // stopped near a crest
    m.Stop(v);
    auto after = pull(m, 441);
    std::vector<int16_t> all = before;
    all.insert(all.end(), after.begin(), after.end());
    const double natural = 16000 * 2 * std::numbers::pi * 441 / 44100;
    EXPECT_LT(steepest(all), 2.5 * natural) << "the stop cut the waveform";
    size_t lastSound = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != 0) lastSound = i;
    EXPECT_GE(lastSound, 44u) << "cut, not faded";
    EXPECT_LE(lastSound, 5 * 44u + 1) << "the fade is longer than 5 ms";
    EXPECT_FALSE(m.Sounding(v));
    // A stopped voice's id is stale: it reaches nothing, not the next sound in its place.
    const Mixer::VoiceId w = m.Play(c, {1, 1, true});
    m.Stop(v);
    m.Set(v, {0, 1, true});
    EXPECT_TRUE(m.Sounding(w));
    EXPECT_NE(pull(m, 500), std::vector<int16_t>(500, 0));
}

TEST(Mixer, VolumeAndMuteGlideInsteadOfJumping) {
    Mixer m(44100, 1);
    PcmClip dc;
    dc.samples.assign(44100, 20000);
    const Mixer::VoiceId v = m.Play(dc, {1, 1, true});
    EXPECT_EQ(pull(m, 1)[0], 20000) << "a sound starts at its level";
    m.Set(v, {0.5f, 1, true});
    auto out = pull(m, 1000);
    EXPECT_GT(out[0], 19000) << "the change jumped";
    EXPECT_EQ(out[999], 10000) << "the change never arrived";
    EXPECT_LT(steepest(out), 200);

    m.SetMasterGain(0);
    out = pull(m, 1000);
    EXPECT_GT(out[0], 9000);
    EXPECT_EQ(out[999], 0);
    EXPECT_TRUE(m.Sounding(v)) << "muted, the voice goes on";
    m.SetMasterGain(1);
    out = pull(m, 1000);
    EXPECT_EQ(out[999], 10000);
}

TEST(Mixer, PitchAndAnotherRateResampleByInterpolating) {
    {
        Mixer m(44100, 1);
        const PcmClip c = ramp(100);
        m.Play(c, {1, 2, false});  // an octave up: every other sample
        auto out = pull(m, 60);
        for (size_t i = 0; i < 50; ++i) ASSERT_EQ(out[i], c.samples[2 * i]) << i;
        EXPECT_EQ(out[50], 0);
    }
    {
        Mixer m(44100, 1);
        const PcmClip c = ramp(100, 1, 22050);  // half the rate: a sample between each two
        m.Play(c, {});
        auto out = pull(m, 6);
        EXPECT_EQ(out, (std::vector<int16_t>{100, 150, 200, 250, 300, 350}));
    }
}

TEST(Mixer, AStreamIsPulledInChunksAndLoopsFromItsStart) {
    const PcmClip c = ramp(300);
    Engine::SoundStream stream;
    std::string error;
    ASSERT_TRUE(
        stream.Open(TestSupport::WavBytes(1, 16, 44100, TestSupport::Pcm16Bytes(c.samples)), error))
        << error;
    std::vector<int16_t> chunk(64);  // far smaller than the clip: many pulls
    Mixer m(44100, 1);
    const Mixer::VoiceId v = m.PlayStream(stream, chunk, {1, 1, true});
    ASSERT_NE(v, 0u);
    auto out = pull(m, 300 * 3 + 10);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.samples[i % 300]) << i;
    // Turned off, it plays its round to the end: frames 910 to 1199.
    m.Set(v, {1, 1, false});
    out = pull(m, 600);
    for (size_t i = 0; i < 290; ++i) ASSERT_EQ(out[i], c.samples[(910 + i) % 300]) << i;
    for (size_t i = 290; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(m.Sounding(v)) << "once it runs out without a loop, it ends";
}

TEST(Mixer, EveryVoiceTakenRefusesTheNextAndAnEmptyClipTakesNone) {
    Mixer m(44100, 1);
    const PcmClip c = ramp(10);
    for (size_t i = 0; i < Mixer::MAX_VOICES; ++i) ASSERT_NE(m.Play(c, {1, 1, true}), 0u);
    EXPECT_EQ(m.Play(c, {}), 0u);
    Mixer n(44100, 1);
    EXPECT_EQ(n.Play(PcmClip{}, {}), 0u);
    PcmClip six = ramp(10);
    six.channels = 6;
    EXPECT_EQ(n.Play(six, {}), 0u);
    EXPECT_EQ(n.SoundingVoices(), 0u);
}

// The game's thread starts and stops voices while a device thread pulls: every sound either
// plays or is refused, and once both are done everything is silent (run under TSan too).
TEST(ThreadedMixer, PlaysAndStopsWhileTheDeviceThreadPulls) {
    Mixer m(44100, 2);
    const PcmClip c = sine(2000);
    std::atomic<bool> done{false};
    std::atomic<size_t> pulled{0};
    std::thread device([&] {
        std::vector<int16_t> buf(64 * 2);
        while (!done) {
            m.Mix(buf.data(), 64);
            pulled += 64;
            std::this_thread::yield();  // as a device waits between pulls
        }
        for (int i = 0; i < 40; ++i) m.Mix(buf.data(), 64);
    });
    std::vector<Mixer::VoiceId> live;
    for (size_t round = 0; round < 500; ++round) {
        while (pulled < round * 32) std::this_thread::yield();  // keep both sides going
        if (Mixer::VoiceId v = m.Play(c, {0.1f, 1, round % 3 == 0})) live.push_back(v);
        if (round % 2 == 1 && !live.empty()) {
            m.Stop(live.front());
            live.erase(live.begin());
        }
        m.SetMasterGain(round % 50 < 25 ? 1.0f : 0.0f);
    }
    for (Mixer::VoiceId v : live) m.Stop(v);
    done = true;
    device.join();
    EXPECT_GT(pulled.load(), 0u);
    EXPECT_EQ(m.SoundingVoices(), 0u);
}

// SDL's own device thread pulls the mixer: with SDL's silent "dummy" driver, a played clip
// runs to its end in about its own length, and closing the device stops the pulls.
TEST(ThreadedSdlSound, SdlsDeviceThreadPullsTheMixerInRealTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer m(44100, 2);
    std::string whyNot;
    auto out = Engine::SdlSoundOutput::Open(m, whyNot);
    ASSERT_NE(out, nullptr) << whyNot;
    EXPECT_EQ(out->Name(), "SDL dummy");
    const PcmClip c = sine(44100 / 5);  // 0.2 s
    const auto start = std::chrono::steady_clock::now();
    const Mixer::VoiceId v = m.Play(c, {});
    ASSERT_NE(v, 0u);
    while (m.Sounding(v) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(m.Sounding(v)) << "the device never pulled the clip through";
    EXPECT_GT(took, 0.15) << "pulled faster than it plays";
    out.reset();
    const Mixer::VoiceId w = m.Play(c, {1, 1, true});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(m.Sounding(w)) << "closed, the device still pulls";
}

}  // namespace
