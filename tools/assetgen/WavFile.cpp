/*
 * Encodes float samples as a complete WAV image in memory, then writes it to disk in one go. The
 * header sizes are computed from the sample count before any sample is converted.
 */
#include "tools/assetgen/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace AssetGen {
namespace {
// Little-endian writer into a buffer sized up front.
class Out {
  public:
    explicit Out(std::vector<unsigned char>& b) : buf(b) {}
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) buf[pos++] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
    }
    void U16(uint16_t v) {
        buf[pos++] = static_cast<unsigned char>(v & 0xff);
        buf[pos++] = static_cast<unsigned char>(v >> 8);
    }
    void Tag(const char* tag) {
        std::memcpy(&buf[pos], tag, 4);
        pos += 4;
    }

  private:
    std::vector<unsigned char>& buf;
    size_t pos = 0;
};
}  // namespace

std::vector<unsigned char> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The header takes 12 + 24 + 8 = 44 bytes. Out does not grow the buffer, so the writes below
    // must add up to exactly this size.
    std::vector<unsigned char> b(44 + static_cast<size_t>(dataBytes));
    Out o(b);
    o.Tag("RIFF");
    // Counts what follows this field: 100 samples make 200 data bytes, 236 here and a file of 244.
    o.U32(36 + dataBytes);
    o.Tag("WAVE");
    o.Tag("fmt ");
    o.U32(16);
    o.U16(1);  // PCM
    o.U16(1);  // mono
    o.U32(static_cast<uint32_t>(sampleRate));
    o.U32(static_cast<uint32_t>(sampleRate) * 2);
    o.U16(2);
    o.U16(16);
    o.Tag("data");
    o.U32(dataBytes);
    for (float s : samples) {
        // Scaling by 32767 maps -1 and 1 to -32767 and 32767, both within int16_t.
        long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        o.U16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return b;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::vector<unsigned char> bytes = EncodeWav(samples, sampleRate);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, so this returns false.
    return static_cast<bool>(out);
}

}  // namespace AssetGen
