#pragma once
// Small synthesis toolkit for the game's sounds: oscillators, filters, envelopes and
// the loop tools that keep music loops seamless.
#include <cstdint>
#include <random>
#include <vector>

namespace AssetGen {

inline constexpr int SAMPLE_RATE = 44100;
using Samples = std::vector<float>;

float MidiHz(float midiNote);
int Frames(double seconds);

// RBJ biquad, direct form I. Band pass has 0 dB gain at its centre.
class Biquad {
  public:
    void LowPass(float hz, float q);
    void HighPass(float hz, float q);
    void BandPass(float hz, float q);
    float Process(float x);

  private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Band-limited sawtooth (polyBLEP), output in about [-1, 1].
class SawOsc {
  public:
    float Next(float hz);

  private:
    double phase = 0;
};

// White noise in [-1, 1] from a seeded generator.
class Noise {
  public:
    explicit Noise(uint32_t seed) : rng(seed) {}
    float Next() { return dist(rng); }

  private:
    std::mt19937 rng;
    std::uniform_real_distribution<float> dist{-1.0f, 1.0f};
};

inline float SmoothStepF(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

// Linear attack then exponential decay with time constant `tau`.
float AttackDecay(float t, float attack, float tau);

// Adds `v` at frame `i`; wraps around the end when `wrap`, else drops what falls outside.
inline void MixAt(Samples& buf, long i, float v, bool wrap) {
    long n = static_cast<long>(buf.size());
    if (wrap) {
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    buf[static_cast<size_t>(i)] += v;
}

float Peak(const Samples& s);
float Rms(const Samples& s);
void Normalise(Samples& s, float peak);
// Short fades to exact silence at both ends of a one-shot sound.
void FadeEdges(Samples& s, float inSeconds, float outSeconds);
// Turns a loop (as a circle) so it starts at the rising zero crossing nearest to its
// start, within `searchFrames` either way.
void RotateToZeroCrossing(Samples& s, int searchFrames);

// Small Schroeder reverb. One-shots get `tailSeconds` appended; a loop is treated as a
// periodic signal, so the reverb tail of its end rings on at its start.
Samples Reverb(const Samples& dry, float wet, float tailSeconds);
Samples ReverbLoop(const Samples& dry, float wet);
// Feedback echo applied to a loop as a periodic signal.
Samples EchoLoop(const Samples& dry, int delayFrames, float feedback, float mix);

}  // namespace AssetGen
