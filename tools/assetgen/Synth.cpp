/*
 * Turns numbers into mono float sound at SAMPLE_RATE: oscillators, filters and envelopes yield one
 * value per call, while the buffer functions work on a whole Samples. Biquad, SawOsc and the
 * reverb's delay lines carry state from call to call, so samples must be fed in time order with a
 * separate object per voice. Normalise, FadeEdges and RotateToZeroCrossing edit in place; the
 * reverb and echo functions return a new buffer. The two loop functions treat their input as a
 * circle and keep its length.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AssetGen {
namespace {
constexpr double TWO_PI = 2 * std::numbers::pi;

class Comb {
  public:
    explicit Comb(int len) : buf(static_cast<size_t>(len), 0.0f) {}
    // Feedback echo whose delay equals the buffer length. The stored output passes through a
    // one-pole low pass before it is fed back, so high frequencies die away faster than low ones.
    float Process(float x, float feedback, float damp) {
        float y = buf[pos];
        store = y * (1 - damp) + store * damp;
        buf[pos] = x + store * feedback;
        pos = (pos + 1) % buf.size();
        return y;
    }

  private:
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
};

class AllPass {
  public:
    explicit AllPass(int len) : buf(static_cast<size_t>(len), 0.0f) {}
    float Process(float x) {
        float b = buf[pos];
        float y = -x + b;
        // The old value must be read into `b` before this write, or the delay would vanish.
        buf[pos] = x + b * 0.5f;
        pos = (pos + 1) % buf.size();
        return y;
    }

  private:
    std::vector<float> buf;
    size_t pos = 0;
};

// Runs the reverb network over `in` and returns the wet signal only.
Samples wetOf(const Samples& in) {
    // Delays in frames, about 25 to 34 ms at 44100 Hz. Unequal lengths keep the echoes from piling
    // up at the same instants.
    static constexpr int COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr int ALLPASSES[] = {556, 441, 341};
    std::vector<Comb> combs;
    for (int c : COMBS) combs.emplace_back(c);
    std::vector<AllPass> aps;
    for (int a : ALLPASSES) aps.emplace_back(a);
    Samples out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // At 0 Hz a comb with feedback 0.8 has gain 1 / (1 - 0.8) = 5, so 0.2 brings each one back
        // to 1 before the six are summed.
        float x = in[i] * 0.2f, acc = 0;
        for (Comb& c : combs) acc += c.Process(x, 0.8f, 0.3f);
        for (AllPass& a : aps) acc = a.Process(acc);
        out[i] = acc;
    }
    return out;
}
}  // namespace

float MidiHz(float midiNote) {
    // Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

void Biquad::set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
    // Dividing by a0 here lets Process leave it out. The sample history is untouched, so a filter
    // can be retuned in mid-sound.
    b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = na1 / a0, a2 = na2 / a0;
}

void Biquad::LowPass(float hz, float q) {
    // The cap of 0.45 * 44100 = 19845 Hz keeps w below pi, where sin(w) and so alpha stay
    // positive.
    double w = TWO_PI * std::min<double>(hz, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(float hz, float q) {
    double w = TWO_PI * std::min<double>(hz, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::BandPass(float hz, float q) {
    double w = TWO_PI * std::min<double>(hz, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::Process(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Oldest first: assigning x1 before x2 would lose the previous sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
}

float SawOsc::Next(float hz) {
    double dt = hz / static_cast<double>(SAMPLE_RATE);
    double t = phase;
    double v = 2 * t - 1;
    // polyBLEP removes the step's aliasing around the wrap.
    if (t < dt) {
        // Just after the wrap x is near 0 and v goes from -1 to about 0; just before it, v goes
        // from 1 to about 0, so both sides meet.
        double x = t / dt;
        v -= x + x - x * x - 1;
    } else if (t > 1 - dt) {
        double x = (t - 1) / dt;
        v -= x * x + x + x + 1;
    }
    phase += dt;
    if (phase >= 1) phase -= 1;
    return static_cast<float>(v);
}

float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    // A zero attack skips this division, since t is then not below it.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float Peak(const Samples& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

float Rms(const Samples& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void Normalise(Samples& s, float peak) {
    float p = Peak(s);
    if (p <= 0) return;
    for (float& v : s) v *= peak / p;
}

void FadeEdges(Samples& s, float inSeconds, float outSeconds) {
    size_t n = s.size();
    size_t fin = std::min(n, static_cast<size_t>(Frames(inSeconds)));
    size_t fout = std::min(n, static_cast<size_t>(Frames(outSeconds)));
    for (size_t i = 0; i < fin; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(fin);
    for (size_t i = 0; i < fout; ++i)
        s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fout);
    // Covers fades of zero frames, whose loops above do not run.
    if (n > 0) s[0] = 0, s[n - 1] = 0;
}

void RotateToZeroCrossing(Samples& s, int searchFrames) {
    long n = static_cast<long>(s.size());
    if (n < 2) return;
    // The second modulo wraps negative indices: with n = 10, -1 becomes 9.
    auto at = [&](long i) { return s[static_cast<size_t>(((i % n) + n) % n)]; };
    long best = 0;
    float bestScore = 1e9f;
    for (long k = -searchFrames; k <= searchFrames; ++k) {
        float prev = at(k - 1), cur = at(k);
        if (prev < 0 && cur >= 0) {
            // Start on the sample closest to zero; prefer crossings near the start.
            float score =
                std::min(std::abs(prev), std::abs(cur)) + 1e-6f * static_cast<float>(std::abs(k));
            if (score < bestScore) {
                bestScore = score;
                best = std::abs(prev) < std::abs(cur) ? k - 1 : k;
            }
        }
    }
    // `best` may be negative, and stays 0 when no crossing was found, which leaves the loop as it
    // was.
    long shift = ((best % n) + n) % n;
    std::rotate(s.begin(), s.begin() + shift, s.end());
}

Samples Reverb(const Samples& dry, float wet, float tailSeconds) {
    Samples in = dry;
    // The appended silence gives the delay lines time to ring out.
    in.resize(dry.size() + static_cast<size_t>(Frames(tailSeconds)), 0.0f);
    Samples w = wetOf(in);
    for (size_t i = 0; i < in.size(); ++i) in[i] = in[i] * (1 - wet * 0.5f) + w[i] * wet;
    return in;
}

Samples ReverbLoop(const Samples& dry, float wet) {
    // Three laps settle the tail; the last lap is the steady, periodic answer.
    const int laps = 3;
    Samples in;
    in.reserve(dry.size() * laps);
    for (int i = 0; i < laps; ++i) in.insert(in.end(), dry.begin(), dry.end());
    Samples w = wetOf(in);
    Samples out(dry.size());
    size_t off = dry.size() * (laps - 1);
    for (size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] * (1 - wet * 0.5f) + w[off + i] * wet;
    return out;
}

Samples EchoLoop(const Samples& dry, int delayFrames, float feedback, float mix) {
    size_t n = dry.size();
    Samples echo(n, 0.0f);
    // Echo of a periodic signal: sum of delayed copies, each weaker by `feedback`.
    float gain = 1;
    for (int k = 1; k <= 12; ++k) {
        gain *= (k == 1) ? 1.0f : feedback;
        // Delays wrap round the loop: 3 frames in a loop of 10 put the fourth echo at 12 % 10 = 2.
        size_t shift = static_cast<size_t>(delayFrames) * static_cast<size_t>(k) % n;
        for (size_t i = 0; i < n; ++i) echo[(i + shift) % n] += dry[i] * gain;
    }
    Samples out(n);
    for (size_t i = 0; i < n; ++i) out[i] = dry[i] + echo[i] * mix;
    return out;
}

}  // namespace AssetGen
