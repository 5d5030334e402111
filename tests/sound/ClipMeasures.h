#pragma once
// Measures of a mono clip in [-1, 1] at its sample rate.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace ClipMeasures {

inline double PeakDbfs(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p > 0 ? 20 * std::log10(static_cast<double>(p)) : -200.0;
}

inline double Dc(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) sum += v;
    return x.empty() ? 0 : sum / static_cast<double>(x.size());
}

// Share of the clip's energy above `hz` (the whole clip, zero-padded to a power of two).
inline double EnergyAbove(const std::vector<float>& x, int rate, double hz) {
    size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    for (size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double total = 0, high = 0;
    for (size_t k = 0; k <= n / 2; ++k) {
        double e = std::norm(a[k]);
        total += e;
        if (static_cast<double>(k) * rate / static_cast<double>(n) > hz) high += e;
    }
    return total > 0 ? high / total : 0;
}

// How much larger the step and the bend across a loop's seam (last sample back to the first)
// are than the clip's own: the worse of the two ratios to the 99.9th percentile of the first
// and second differences inside the clip. Around 1 or below for a seamless loop.
inline double SeamRatio(const std::vector<float>& x) {
    const size_t n = x.size();
    if (n < 8) return 1e9;
    auto at = [&](long i) {
        return static_cast<double>(
            x[static_cast<size_t>((i + static_cast<long>(n)) % static_cast<long>(n))]);
    };
    std::vector<double> d1, d2;
    for (long i = 2; i < static_cast<long>(n); ++i) {
        d1.push_back(std::fabs(at(i) - at(i - 1)));
        d2.push_back(std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)));
    }
    auto p999 = [](std::vector<double> v) {
        size_t k = v.size() * 999 / 1000;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
        return std::max(v[k], 1e-6);
    };
    const double q1 = p999(d1), q2 = p999(d2);
    double worst = 0;
    for (long i = 0; i < 2; ++i) {  // the two steps that cross the seam
        worst = std::max(worst, std::fabs(at(i) - at(i - 1)) / q1);
        worst = std::max(worst, std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)) / q2);
    }
    return worst;
}

// The loudest stretch of `seconds`, as RMS in dBFS (a clip shorter than that counts as
// padded with silence).
inline double ShortTermDbfs(const std::vector<float>& x, int rate, double seconds) {
    const size_t w = static_cast<size_t>(seconds * rate);
    double sum = 0, best = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += static_cast<double>(x[i]) * x[i];
        if (i >= w) sum -= static_cast<double>(x[i - w]) * x[i - w];
        best = std::max(best, sum);
    }
    return best > 0 ? 10 * std::log10(best / static_cast<double>(w)) : -200.0;
}

// Rising zero crossings per second within [from, to) seconds: the pitch of a simple tone.
inline double CrossingRate(const std::vector<float>& x, int rate, double from, double to) {
    size_t a = static_cast<size_t>(from * rate),
           b = std::min(x.size(), static_cast<size_t>(to * rate));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i) n += x[i - 1] < 0 && x[i] >= 0;
    return b > a ? n / (static_cast<double>(b - a) / rate) : 0;
}

}  // namespace ClipMeasures
