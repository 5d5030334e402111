// The clips as the game ships and plays them: found through the resources, decoded by the
// audio back end's own decoder. Each run prints its figures (peak, offset, high share,
// seam, loudness) so that a change of sound shows in numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "ClipMeasures.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/windowed/SoundDecoder.h"
#include "engine/resources/Resources.h"

namespace {

using namespace ClipMeasures;

struct Clip {
    std::vector<float> samples;  // first channel
    int rate = 0;
    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

Clip load(const std::string& path) {
    Engine::Resources::SetRoot(CATROAD_RESOURCES);
    Clip c;
    auto clip = Engine::AudioClip::Load(path);
    if (!clip) return c;
    Engine::WavData w;
    std::string error;
    if (!Engine::SoundDecoder::DecodeFile(clip->file, w, error) || w.channels < 1) return c;
    c.rate = w.sampleRate;
    const size_t bytes = static_cast<size_t>(w.bitsPerSample / 8);
    const size_t frames = w.samples.size() / bytes / static_cast<size_t>(w.channels);
    c.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = w.samples.data() + i * bytes * static_cast<size_t>(w.channels);
        c.samples[i] = bytes == 2
                           ? static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f
                           : (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    }
    return c;
}

struct Shipped {
    const char* path;
    bool loop;
};

// Every clip the game plays (music folder: looped).
constexpr Shipped CLIPS[] = {
    {"Sound/SE/MyCat_phit1", false},   {"Sound/SE/MyCat_phit2", false},
    {"Sound/SE/MyCat_phit3", false},   {"Sound/SE/MyCat_hit", false},
    {"Sound/SE/MyCat_mew", false},     {"Sound/SE/MyCat_star", false},
    {"Sound/SE/MyCat_fall", false},    {"Sound/SE/MyCat_clear", false},
    {"Sound/SE/MyCat_s_count", false}, {"Sound/BGM/MyCat_ambient", true},
    {"Sound/BGM/MyCat_build", true},   {"Sound/BGM/MyCat_walk", true},
};

constexpr double PEAK_MIN_DB = -3, PEAK_MAX_DB = -1;
constexpr double DC_MAX = 0.001;
constexpr double HIGH_HZ = 12000, HIGH_MAX = 0.02;
constexpr double SEAM_MAX = 1.5;
constexpr int RATE = 44100;

struct Verdict {
    bool peak, dc, high, seam;
};

Verdict judge(const std::vector<float>& x, int rate, bool loop) {
    const double peak = PeakDbfs(x);
    return {peak >= PEAK_MIN_DB && peak <= PEAK_MAX_DB, std::fabs(Dc(x)) < DC_MAX,
            EnergyAbove(x, rate, HIGH_HZ) < HIGH_MAX, !loop || SeamRatio(x) <= SEAM_MAX};
}

std::vector<float> tone(double hz, double seconds, double amp, double offset = 0) {
    std::vector<float> x(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(
            offset + amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / RATE));
    return x;
}

// The measures tell a clean clip from each fault they are there to catch.
TEST(ClipMeasures, TellACleanLoopFromEachFault) {
    std::vector<float> noisy = tone(441, 1, 0.6);
    uint32_t r = 1;
    for (float& v : noisy) {  // white noise on top: half its energy lies above 12 kHz
        r = r * 1664525u + 1013904223u;
        v += 0.25f * (static_cast<float>(r >> 8) / 8388608.0f - 1.0f);
    }
    struct Case {
        const char* name;
        std::vector<float> x;
        Verdict want;
    } cases[] = {
        {"whole cycles of 441 Hz at -2 dBFS", tone(441, 1, 0.79), {true, true, true, true}},
        {"cut mid-cycle", tone(441, 1.0005, 0.79), {true, true, true, false}},
        {"offset", tone(441, 1, 0.7, 0.05), {true, false, true, true}},
        {"too hot", tone(441, 1, 0.99), {false, true, true, true}},
        {"too quiet", tone(441, 1, 0.5), {false, true, true, true}},
        {"hiss", noisy, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Verdict v = judge(c.x, RATE, true);
        EXPECT_EQ(v.peak, c.want.peak) << PeakDbfs(c.x);
        EXPECT_EQ(v.dc, c.want.dc) << Dc(c.x);
        EXPECT_EQ(v.high, c.want.high) << EnergyAbove(c.x, RATE, HIGH_HZ);
        EXPECT_EQ(v.seam, c.want.seam) << SeamRatio(c.x);
    }
}

TEST(ShippedClips, PeakNearFullScaleNoOffsetLittleTopEndAndSeamlessLoops) {
    std::printf("%-26s %6s %8s %9s %8s %6s %10s\n", "clip", "s", "peak dB", "DC", ">12k %", "seam",
                "loud dB");
    for (const Shipped& s : CLIPS) {
        SCOPED_TRACE(s.path);
        Clip c = load(s.path);
        ASSERT_FALSE(c.samples.empty()) << "cannot read the clip through the game's decoder";
        const double peak = PeakDbfs(c.samples), dc = Dc(c.samples);
        const double high = EnergyAbove(c.samples, c.rate, HIGH_HZ);
        const double seam = s.loop ? SeamRatio(c.samples) : 0;
        std::printf("%-26s %6.2f %8.2f %9.5f %8.3f %6.2f %10.2f\n", s.path, c.Seconds(), peak, dc,
                    high * 100, seam, ShortTermDbfs(c.samples, c.rate, 0.2));
        EXPECT_GE(peak, PEAK_MIN_DB);
        EXPECT_LE(peak, PEAK_MAX_DB);
        EXPECT_LT(std::fabs(dc), DC_MAX);
        EXPECT_LT(high, HIGH_MAX);
        if (s.loop) {
            EXPECT_LE(seam, SEAM_MAX) << "the loop clicks where it joins itself";
        } else {
            // A one-shot starts and ends near silence (below -34 dBFS, what the encoder's
            // pre-echo leaves): no click when it starts or runs out.
            EXPECT_LT(std::fabs(c.samples.front()), 0.02f);
            EXPECT_LT(std::fabs(c.samples.back()), 0.02f);
        }
    }
}

TEST(ShippedClips, TheMewIsShortAndSofterThanTheChimes) {
    Clip mew = load("Sound/SE/MyCat_mew");
    ASSERT_FALSE(mew.samples.empty());
    EXPECT_LE(mew.Seconds(), 0.35);
    // Nothing buzzy: its harmonics end well below the top of hearing.
    EXPECT_LT(EnergyAbove(mew.samples, mew.rate, 5000), 0.002);
    const double loud = ShortTermDbfs(mew.samples, mew.rate, 0.2);
    // It follows the landing chime: it must not drown it, nor outdo the clear.
    for (const char* other : {"Sound/SE/MyCat_phit1", "Sound/SE/MyCat_phit2", "Sound/SE/MyCat_star",
                              "Sound/SE/MyCat_clear"}) {
        SCOPED_TRACE(other);
        Clip c = load(other);
        ASSERT_FALSE(c.samples.empty());
        EXPECT_LT(loud, ShortTermDbfs(c.samples, c.rate, 0.2));
    }
}

TEST(ShippedClips, TheFallIsAFallingToneWithoutHiss) {
    Clip fall = load("Sound/SE/MyCat_fall");
    ASSERT_FALSE(fall.samples.empty());
    const double early = CrossingRate(fall.samples, fall.rate, 0.05, 0.25);
    const double late = CrossingRate(fall.samples, fall.rate, 0.7, 0.9);
    EXPECT_GT(early, 2 * late) << early << " Hz then " << late << " Hz";
    EXPECT_GT(late, 80) << "a tone to the end, not a rumble";
    // Noise would spread energy over the top octaves; a tone keeps it low.
    EXPECT_LT(EnergyAbove(fall.samples, fall.rate, 4000), 0.002);
}

TEST(ShippedClips, CountTicksAreRoundAndShort) {
    Clip tick = load("Sound/SE/MyCat_s_count");
    ASSERT_FALSE(tick.samples.empty());
    // Shorter than the 0.1 s between ticks, so ticks never overlap.
    EXPECT_LT(tick.Seconds(), 0.1);
    EXPECT_LT(EnergyAbove(tick.samples, tick.rate, 3000), 0.01);
    // A soft onset: the first millisecond stays well under the peak.
    float first = 0, peak = 0;
    for (size_t i = 0; i < tick.samples.size(); ++i) {
        peak = std::max(peak, std::fabs(tick.samples[i]));
        if (i < static_cast<size_t>(tick.rate / 1000))
            first = std::max(first, std::fabs(tick.samples[i]));
    }
    EXPECT_LT(first, 0.3f * peak);
}

}  // namespace
