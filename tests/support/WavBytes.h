#pragma once
// A RIFF WAVE file in memory around raw PCM bytes, for the sound tests' clips.
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string WavBytes(int channels, int bits, int rate, const std::vector<uint8_t>& data) {
    std::string f;
    auto le = [&f](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) f.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    const auto blockAlign = static_cast<uint32_t>(channels * bits / 8);
    f += "RIFF";
    le(static_cast<uint32_t>(36 + data.size()), 4);
    f += "WAVEfmt ";
    le(16, 4);
    le(1, 2);  // PCM
    le(static_cast<uint32_t>(channels), 2);
    le(static_cast<uint32_t>(rate), 4);
    le(static_cast<uint32_t>(rate) * blockAlign, 4);
    le(blockAlign, 2);
    le(static_cast<uint32_t>(bits), 2);
    f += "data";
    le(static_cast<uint32_t>(data.size()), 4);
    f.append(data.begin(), data.end());
    return f;
}

// 16-bit samples as the little-endian bytes a WAV holds.
inline std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    b.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return b;
}

}  // namespace TestSupport
