#pragma once
// 16-bit PCM mono WAV output.
#include <string>
#include <vector>

namespace AssetGen {

// Samples in [-1, 1] are rounded to 16 bits (values outside are clamped).
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
std::vector<unsigned char> EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace AssetGen
