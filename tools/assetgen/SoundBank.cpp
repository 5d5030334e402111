#include "tools/assetgen/SoundBank.h"

#include <cmath>
#include <numbers>

namespace AssetGen {
namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2 * PI;
// Every clip peaks at -2 dBFS: loud enough, with headroom for the Ogg encoder's overshoot.
constexpr float CLIP_PEAK = 0.79f;

// Removes the clip's mean, so no clip carries a DC offset into the mix.
void removeDc(Samples& s) {
    if (s.empty()) return;
    double sum = 0;
    for (float v : s) sum += v;
    const float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& v : s) v -= mean;
}

// The last steps of a one-shot: no offset, silent edges, the common peak.
void finishOneShot(Samples& s, float fadeIn, float fadeOut) {
    removeDc(s);
    FadeEdges(s, fadeIn, fadeOut);
    Normalise(s, CLIP_PEAK);
}

// A loop is a circle: no offset, the common peak, starting on a zero crossing.
void finishLoop(Samples& s, int searchFrames) {
    removeDc(s);
    Normalise(s, CLIP_PEAK);
    RotateToZeroCrossing(s, searchFrames);
}

float timeOf(long i) {
    return static_cast<float>(i) / SAMPLE_RATE;
}

// Piecewise-linear curve through (x, y) points, x ascending.
float curve(std::initializer_list<std::pair<float, float>> pts, float x) {
    auto it = pts.begin();
    if (x <= it->first) return it->second;
    for (auto prev = it++; it != pts.end(); prev = it++) {
        if (x <= it->first) {
            float k = (x - prev->first) / (it->first - prev->first);
            return prev->second + (it->second - prev->second) * k;
        }
    }
    return (pts.end() - 1)->second;
}

// A struck bell or music-box tine: a few partials, the higher ones dying faster.
void addBell(Samples& buf, float start, float hz, float amp, float tau, bool wrap = false,
             float brightness = 1.0f) {
    struct Partial {
        float ratio, gain, tauScale;
    };
    static constexpr Partial PARTIALS[] = {
        {1.0f, 1.0f, 1.0f}, {2.0f, 0.32f, 0.55f}, {3.0f, 0.10f, 0.35f}, {4.17f, 0.07f, 0.2f}};
    long s0 = std::lround(start * SAMPLE_RATE);
    long len = Frames(tau * 7);
    for (long i = 0; i < len; ++i) {
        float t = timeOf(i);
        float v = 0;
        for (const Partial& p : PARTIALS) {
            float g = p.ratio == 1.0f ? p.gain : p.gain * brightness;
            v += g * std::sin(TWO_PI * hz * p.ratio * t) * AttackDecay(t, 0.002f, tau * p.tauScale);
        }
        MixAt(buf, s0 + i, v * amp, wrap);
    }
}

Samples chime(std::initializer_list<float> notes, float spacing) {
    Samples buf(static_cast<size_t>(Frames(1.1)), 0.0f);
    float start = 0.004f;
    int k = 0;
    for (float m : notes) {
        float hz = MidiHz(m);
        addBell(buf, start + spacing * static_cast<float>(k), hz,
                1.0f - 0.1f * static_cast<float>(k), 0.32f);
        // A soft octave-down body makes the chime round rather than thin.
        addBell(buf, start + spacing * static_cast<float>(k), hz * 0.5f, 0.25f, 0.25f, false, 0.3f);
        ++k;
    }
    Samples out = Reverb(buf, 0.25f, 0.25f);
    finishOneShot(out, 0.002f, 0.12f);
    return out;
}

// A kitten's "mi-a": a short rounded tone, a few low harmonics whose balance follows the
// mouth opening, the pitch rising then sinking. No noise, nothing above 4 kHz; the level
// peaks early and falls away, so it sounds softer than its peak.
Samples mew(uint32_t seed) {
    const float dur = 0.26f;
    Samples out(static_cast<size_t>(Frames(dur)), 0.0f);
    std::mt19937 rng(seed);
    const float lift = std::uniform_real_distribution<float>(0.97f, 1.03f)(rng);
    double phase = 0;
    for (long i = 0; i < static_cast<long>(out.size()); ++i) {
        float t = timeOf(i), x = t / dur;
        float f0 = lift * curve({{0, 640}, {0.3f, 860}, {0.65f, 760}, {1, 560}}, x);
        f0 *= 1 + 0.01f * std::sin(TWO_PI * 6 * t) * SmoothStepF(0.2f, 0.5f, x);
        phase += f0 / SAMPLE_RATE;
        const float a = static_cast<float>(TWO_PI * phase);
        const float open = curve({{0, 0.2f}, {0.35f, 1}, {1, 0.3f}}, x);
        float v = std::sin(a) + 0.3f * open * std::sin(2 * a) + 0.1f * open * std::sin(3 * a) +
                  0.04f * open * std::sin(4 * a);
        float env = SmoothStepF(0, 0.015f, t) * std::exp(-std::max(0.0f, t - 0.015f) / 0.035f);
        out[static_cast<size_t>(i)] = v * env;
    }
    finishOneShot(out, 0.003f, 0.02f);
    return out;
}

Samples hit(uint32_t seed) {
    Samples buf(static_cast<size_t>(Frames(0.4)), 0.0f);
    Noise noise(seed);
    Biquad knock;
    knock.BandPass(1800, 1.5f);
    const float hz = MidiHz(72);
    double thumpPhase = 0;
    for (long i = 0; i < static_cast<long>(buf.size()); ++i) {
        float t = timeOf(i);
        // Marimba-like "pon": fundamental plus the bar's 4th and 10th partials.
        float tone = std::sin(TWO_PI * hz * t) * AttackDecay(t, 0.001f, 0.16f) +
                     0.3f * std::sin(TWO_PI * hz * 4 * t) * AttackDecay(t, 0.001f, 0.03f) +
                     0.08f * std::sin(TWO_PI * hz * 10 * t) * AttackDecay(t, 0.001f, 0.008f);
        // The plank's knock: a short wooden click and a low thump.
        float click = knock.Process(noise.Next()) * AttackDecay(t, 0.0005f, 0.012f);
        float thumpHz = 110 + 50 * std::exp(-t / 0.03f);
        thumpPhase += thumpHz / SAMPLE_RATE;
        float thump =
            std::sin(static_cast<float>(TWO_PI * thumpPhase)) * AttackDecay(t, 0.001f, 0.05f);
        buf[static_cast<size_t>(i)] = 0.8f * tone + 0.5f * click + 0.6f * thump;
    }
    Samples out = Reverb(buf, 0.12f, 0.1f);
    finishOneShot(out, 0.001f, 0.05f);
    return out;
}

Samples starPickup(uint32_t seed) {
    Samples buf(static_cast<size_t>(Frames(0.7)), 0.0f);
    const float notes[] = {88, 92, 95, 100};
    for (int k = 0; k < 4; ++k)
        addBell(buf, 0.003f + 0.05f * static_cast<float>(k), MidiHz(notes[k]), 0.7f, 0.12f, false,
                0.6f);
    Noise noise(seed);
    Biquad hp;
    hp.HighPass(6000, 0.7f);
    for (long i = 0; i < static_cast<long>(buf.size()); ++i) {
        float t = timeOf(i);
        buf[static_cast<size_t>(i)] +=
            0.12f * hp.Process(noise.Next()) * AttackDecay(t, 0.01f, 0.12f);
    }
    Samples out = Reverb(buf, 0.2f, 0.15f);
    finishOneShot(out, 0.002f, 0.08f);
    return out;
}

// A soft wooden "tok": a low sine with a quick, round attack and an octave-down body.
// Shorter than the 0.1 s between ticks, so ticks never overlap.
Samples countTick() {
    Samples out(static_cast<size_t>(Frames(0.07)), 0.0f);
    const float hz = MidiHz(81);
    for (long i = 0; i < static_cast<long>(out.size()); ++i) {
        float t = timeOf(i);
        float attack = SmoothStepF(0, 0.004f, t);
        out[static_cast<size_t>(i)] =
            attack * (std::sin(TWO_PI * hz * t) * std::exp(-t / 0.016f) +
                      0.45f * std::sin(TWO_PI * hz * 0.5f * t) * std::exp(-t / 0.022f));
    }
    finishOneShot(out, 0.001f, 0.015f);
    return out;
}

// The fall: a whistle gliding down two and a half octaves and fading as the cat drops
// away, with a slow wobble. A tone only, no rushing air.
Samples fallWhoosh() {
    const float dur = 1.1f;
    Samples out(static_cast<size_t>(Frames(dur)), 0.0f);
    double phase = 0;
    for (long i = 0; i < static_cast<long>(out.size()); ++i) {
        float t = timeOf(i), x = t / dur;
        float hz = 980 * std::pow(170.0f / 980.0f, std::pow(x, 0.8f));
        hz *= 1 + 0.012f * std::sin(TWO_PI * 6 * t);
        phase += hz / SAMPLE_RATE;
        const float a = static_cast<float>(TWO_PI * phase);
        // A quick lift as it tips over, then the fall at half that level.
        float env = SmoothStepF(0, 0.012f, t) * (0.45f + 0.55f * std::exp(-t / 0.05f)) *
                    std::pow(1 - x, 1.6f);
        out[static_cast<size_t>(i)] = (std::sin(a) + 0.18f * std::sin(2 * a)) * env;
    }
    finishOneShot(out, 0.002f, 0.06f);
    return out;
}

// A soft brass note: a sawtooth whose filter opens on the attack.
void addBrass(Samples& buf, float start, float dur, float hz, float amp) {
    SawOsc saw;
    Biquad lp;
    long s0 = std::lround(start * SAMPLE_RATE);
    const float release = 0.3f;
    long len = Frames(dur + release);
    for (long i = 0; i < len; ++i) {
        float t = timeOf(i);
        if (i % 16 == 0)
            lp.LowPass(900 + 2200 * std::exp(-t / 0.08f) + 600 * SmoothStepF(0, 0.05f, t), 0.8f);
        float vib = 1 + 0.004f * std::sin(TWO_PI * 5 * t) * SmoothStepF(0.2f, 0.5f, t);
        float env =
            SmoothStepF(0, 0.015f, t) * (t < dur ? 1.0f - 0.25f * SmoothStepF(0, dur, t)
                                                 : 0.75f * std::exp(-(t - dur) / (release / 3)));
        MixAt(buf, s0 + i, lp.Process(saw.Next(hz * vib)) * env * amp, false);
    }
}

Samples clearFanfare(uint32_t seed) {
    Samples buf(static_cast<size_t>(Frames(2.3)), 0.0f);
    const float run[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) {
        float st = 0.005f + 0.13f * static_cast<float>(k);
        addBrass(buf, st, 0.11f, MidiHz(run[k]), 0.5f);
        addBell(buf, st, MidiHz(run[k] + 12), 0.2f, 0.2f);
    }
    const float hold = 0.395f, len = 1.2f;
    addBrass(buf, hold, len, MidiHz(84), 0.55f);
    for (float m : {60.0f, 67.0f, 72.0f, 76.0f}) addBrass(buf, hold, len, MidiHz(m), 0.3f);
    const float sparkle[] = {91, 96, 100, 103};
    for (int k = 0; k < 4; ++k)
        addBell(buf, hold + 0.06f * static_cast<float>(k), MidiHz(sparkle[k]), 0.18f, 0.25f, false,
                0.5f);
    Noise noise(seed);
    Biquad hp;
    hp.HighPass(7000, 0.7f);
    for (long i = 0; i < static_cast<long>(buf.size()); ++i) {
        float t = timeOf(i) - hold;
        if (t > 0)
            buf[static_cast<size_t>(i)] +=
                0.05f * hp.Process(noise.Next()) * AttackDecay(t, 0.02f, 0.3f);
    }
    Samples out = Reverb(buf, 0.3f, 0.3f);
    finishOneShot(out, 0.002f, 0.25f);
    return out;
}

// Rising tone for the growing road: octave-spaced sines glide up one octave per lap
// (a Shepard glissando), so the loop keeps rising and joins itself without a seam. Pure
// sines under a bell curve centred low keep it soft.
Samples buildLoop() {
    const double lap = 2.0;
    const int frames = Frames(lap);
    const int count = 6;
    const double f0 = 110;
    Samples out(static_cast<size_t>(frames), 0.0f);
    // Start phases chain up so that partial k at the end of a lap continues as
    // partial k + 1 at its start.
    std::vector<double> startPhase(count, 0.0);
    for (int k = 1; k < count; ++k) {
        double cycles = f0 * std::pow(2.0, k - 1) * lap / std::numbers::ln2;
        startPhase[static_cast<size_t>(k)] =
            std::fmod(startPhase[static_cast<size_t>(k - 1)] + cycles, 1.0);
    }
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double v = 0;
        for (int k = 0; k < count; ++k) {
            double octave = k + t / lap;
            double ph = startPhase[static_cast<size_t>(k)] + f0 * std::pow(2.0, k) * lap /
                                                                 std::numbers::ln2 *
                                                                 (std::pow(2.0, t / lap) - 1);
            double d = (octave - 2.5) / 1.1;
            v += std::exp(-d * d / 2.0) * std::sin(2 * std::numbers::pi * ph);
        }
        // Eight soft pulses per lap, like a ratchet winding up.
        double pulse = 0.85 + 0.15 * std::cos(2 * std::numbers::pi * 4 * t);
        out[static_cast<size_t>(i)] = static_cast<float>(v * pulse);
    }
    finishLoop(out, Frames(0.01));
    return out;
}

// Soft paws: four padded steps per lap, each a muffled thud and a lighter toe touch.
Samples walkLoop(uint32_t seed) {
    const int frames = Frames(0.8);
    Samples buf(static_cast<size_t>(frames), 0.0f);
    Noise noise(seed);
    std::mt19937 rng(seed ^ 0x5a5a5a5au);
    std::uniform_real_distribution<float> vary(0.85f, 1.0f);
    for (int step = 0; step < 4; ++step) {
        float gain = vary(rng);
        float cutoff = 600 * vary(rng);
        for (int touch = 0; touch < 2; ++touch) {
            Biquad lp1, lp2;
            lp1.LowPass(cutoff, 0.7f);
            lp2.LowPass(cutoff * 1.3f, 0.7f);
            long s0 = Frames(0.012 + 0.2 * step + 0.028 * touch);
            float g = gain * (touch == 0 ? 1.0f : 0.45f);
            for (long i = 0; i < Frames(0.16); ++i) {
                float t = timeOf(i);
                float env = AttackDecay(t, 0.004f, 0.028f);
                float thud = std::sin(TWO_PI * 95 * t) * AttackDecay(t, 0.003f, 0.03f);
                float v = lp2.Process(lp1.Process(noise.Next())) * env * 2.5f + 0.35f * thud;
                MixAt(buf, s0 + i, v * g, true);
            }
        }
    }
    finishLoop(buf, Frames(0.005));
    return buf;
}

struct Note {
    float beat, beats, midi;
};

// The ambient loop: eight bars at 120 BPM (16 s) over F - G - Em - Am - Dm - G - C - Am,
// with pads, a music-box arpeggio, a round bass, a soft flute lead and a shaker.
Samples ambientLoop(uint32_t seed) {
    const float beat = 0.5f;
    const int frames = Frames(32 * beat);
    Samples pad(static_cast<size_t>(frames), 0.0f), arp = pad, lead = pad, dry = pad;
    static constexpr float CHORDS[8][4] = {{53, 57, 60, 64}, {55, 59, 62, 64}, {52, 55, 59, 62},
                                           {57, 60, 64, 67}, {53, 57, 60, 62}, {55, 59, 62, 65},
                                           {55, 59, 60, 64}, {57, 60, 62, 64}};
    static constexpr float ROOTS[8] = {41, 43, 40, 45, 38, 43, 36, 45};
    static constexpr Note MELODY[] = {
        {0, 1.5f, 76},     {1.5f, 0.5f, 74}, {2, 1, 72},        {3, 1, 69},        {4, 1.5f, 71},
        {5.5f, 0.5f, 72},  {6, 2, 74},       {8, 1.5f, 79},     {9.5f, 0.5f, 76},  {10, 1, 74},
        {11, 1, 71},       {12, 1.5f, 72},   {13.5f, 0.5f, 71}, {14, 2, 69},       {16, 1.5f, 77},
        {17.5f, 0.5f, 76}, {18, 1, 74},      {19, 1, 72},       {20, 1, 74},       {21, 0.5f, 71},
        {21.5f, 0.5f, 74}, {22, 2, 79},      {24, 1.5f, 76},    {25.5f, 0.5f, 74}, {26, 2, 72},
        {28, 1, 74},       {29, 1, 76}};
    static constexpr int ARP[8] = {0, 2, 1, 3, 2, 4, 3, 1};

    for (int bar = 0; bar < 8; ++bar) {
        float barStart = static_cast<float>(bar) * 4 * beat;
        // Pads: two slightly detuned sines per chord tone, slow swell and release.
        for (float m : CHORDS[bar]) {
            float hz = MidiHz(m);
            long s0 = std::lround(barStart * SAMPLE_RATE);
            const float hold = 4 * beat, rel = 0.8f;
            for (long i = 0; i < Frames(hold + rel); ++i) {
                float t = timeOf(i);
                float env = SmoothStepF(0, 0.45f, t) *
                            (t < hold ? 1.0f : std::exp(-(t - hold) / (rel / 3)));
                float v = std::sin(TWO_PI * hz * 1.0017f * t) +
                          std::sin(TWO_PI * hz * 0.9983f * t) +
                          0.15f * std::sin(TWO_PI * hz * 2 * t);
                MixAt(pad, s0 + i, v * env * 0.05f, true);
            }
        }
        // Bass on beats 1 and 3.
        for (int half = 0; half < 2; ++half) {
            float hz = MidiHz(ROOTS[bar]);
            long s0 = std::lround((barStart + static_cast<float>(half) * 2 * beat) * SAMPLE_RATE);
            const float len = 1.6f * beat;
            for (long i = 0; i < Frames(len + 0.05); ++i) {
                float t = timeOf(i);
                float env = SmoothStepF(0, 0.012f, t) * std::exp(-t / 0.7f) *
                            (1 - SmoothStepF(len, len + 0.05f, t));
                float v = std::sin(TWO_PI * hz * t) + 0.25f * std::sin(TWO_PI * 2 * hz * t) +
                          0.08f * std::sin(TWO_PI * 3 * hz * t);
                MixAt(dry, s0 + i, v * env * 0.22f, true);
            }
        }
        // Music-box arpeggio in eighths, an octave above the pad.
        for (int k = 0; k < 8; ++k) {
            int idx = ARP[k];
            float m = (idx < 4 ? CHORDS[bar][idx] : CHORDS[bar][0] + 12) + 12;
            addBell(arp, barStart + static_cast<float>(k) * beat / 2, MidiHz(m),
                    k % 2 == 0 ? 0.07f : 0.05f, 0.3f, true, 0.5f);
        }
    }
    // Flute lead with delayed vibrato and a breath of noise.
    Noise breathNoise(seed);
    for (const Note& n : MELODY) {
        float hz = MidiHz(n.midi);
        long s0 = std::lround(n.beat * beat * SAMPLE_RATE);
        float hold = n.beats * beat - 0.03f;
        const float rel = 0.15f;
        Biquad breath;
        breath.BandPass(hz * 2, 2.0f);
        double phase = 0;
        for (long i = 0; i < Frames(hold + rel); ++i) {
            float t = timeOf(i);
            float vib = 1 + 0.005f * std::sin(TWO_PI * 5 * t) * SmoothStepF(0.15f, 0.4f, t);
            phase += hz * vib / SAMPLE_RATE;
            float ph = static_cast<float>(TWO_PI * phase);
            float env =
                SmoothStepF(0, 0.04f, t) * (t < hold ? 1.0f : std::exp(-(t - hold) / (rel / 3)));
            float v = std::sin(ph) + 0.15f * std::sin(2 * ph) + 0.04f * std::sin(3 * ph) +
                      0.05f * breath.Process(breathNoise.Next());
            MixAt(lead, s0 + i, v * env * 0.13f, true);
        }
    }
    // Shaker on the off-beat eighths.
    Noise shakeNoise(seed + 1);
    Biquad hp;
    hp.HighPass(6500, 0.7f);
    for (int k = 0; k < 64; ++k) {
        if (k % 2 == 0) continue;
        long s0 = std::lround(static_cast<float>(k) * beat / 2 * SAMPLE_RATE);
        float g = (k % 4 == 3) ? 0.028f : 0.018f;
        for (long i = 0; i < Frames(0.09); ++i) {
            float t = timeOf(i);
            MixAt(dry, s0 + i, hp.Process(shakeNoise.Next()) * AttackDecay(t, 0.003f, 0.02f) * g,
                  true);
        }
    }

    Samples arpEcho = EchoLoop(arp, Frames(0.75 * beat), 0.35f, 0.45f);
    Samples send(static_cast<size_t>(frames));
    for (size_t i = 0; i < send.size(); ++i) send[i] = pad[i] + arpEcho[i] + lead[i];
    Samples wet = ReverbLoop(send, 0.3f);
    Samples out(static_cast<size_t>(frames));
    for (size_t i = 0; i < out.size(); ++i) out[i] = wet[i] + dry[i];
    finishLoop(out, Frames(0.01));
    return out;
}
}  // namespace

std::vector<SoundClip> MakeSounds(uint32_t seed) {
    std::vector<SoundClip> clips;
    auto se = [&](std::string_view name, Samples s) {
        clips.push_back({"Sound/SE/" + std::string(name), std::move(s), false});
    };
    auto bgm = [&](std::string_view name, Samples s) {
        clips.push_back({"Sound/BGM/" + std::string(name), std::move(s), true});
    };
    // Each perfect in a row climbs: G-C, C-E, then E-G-C.
    se("MyCat_phit1", chime({79, 84}, 0.07f));
    se("MyCat_phit2", chime({84, 88}, 0.07f));
    se("MyCat_phit3", chime({88, 91, 96}, 0.07f));
    se("MyCat_hit", hit(seed + 1));
    se("MyCat_mew", mew(seed + 2));
    se("MyCat_star", starPickup(seed + 3));
    se("MyCat_fall", fallWhoosh());
    se("MyCat_clear", clearFanfare(seed + 5));
    se("MyCat_s_count", countTick());
    bgm("MyCat_ambient", ambientLoop(seed + 6));
    bgm("MyCat_build", buildLoop());
    bgm("MyCat_walk", walkLoop(seed + 7));
    return clips;
}

}  // namespace AssetGen
