/*
 * Walks the chunks of a RIFF WAVE image in memory and copies out the bytes of the first data chunk
 * once a fmt chunk has described them. DecodeFile loads a whole file and hands it to Decode, which
 * does the parsing and keeps no state between calls. When Decode fails, the output may already
 * hold fields from the fmt chunk but has no samples.
 */
#include "engine/platform/windowed/WavDecoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace Engine {
namespace {
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
}  // namespace

bool WavDecoder::Decode(const uint8_t* b, size_t size, WavData& out, std::string& error) {
    out = WavData{};
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* ch = b + pos;
        uint32_t len = le32(ch + 4);
        size_t body = pos + 8;
        size_t avail = size - body;
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) {
                error = "short fmt chunk";
                return false;
            }
            uint16_t format = le16(b + body);
            out.channels = le16(b + body + 2);
            out.sampleRate = static_cast<int>(le32(b + body + 4));
            out.bitsPerSample = le16(b + body + 14);
            // The sub-format sits at bytes 24 and 25 of the chunk body, so 26 bytes must be
            // present; otherwise the format stays extensible and is refused below.
            if (format == FORMAT_EXTENSIBLE && len >= 40 && avail >= 26)
                format = le16(b + body + 24);  // the sub-format's first two bytes
            if (format != FORMAT_PCM) {
                error = "not integer PCM";
                return false;
            }
            if (out.channels < 1 || out.channels > 2) {
                error = "only mono and stereo are supported";
                return false;
            }
            if (out.bitsPerSample != 8 && out.bitsPerSample != 16) {
                error = "only 8- and 16-bit samples are supported";
                return false;
            }
            // Rates above the int range turn negative in the cast above and are caught here too.
            if (out.sampleRate <= 0 || out.sampleRate > 384000) {
                error = "bad sample rate";
                return false;
            }
            haveFmt = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFmt) {
                error = "data before fmt";
                return false;
            }
            // A truncated file plays what it has, in whole frames.
            size_t n = std::min<size_t>(len, avail);
            // The fmt checks leave a frame of 1, 2 or 4 bytes, never zero: 16-bit stereo gives 4,
            // and 1003 bytes are cut to 1000.
            size_t frame = static_cast<size_t>(out.channels * out.bitsPerSample / 8);
            n -= n % frame;
            out.samples.assign(b + body, b + body + n);
            return true;
        }
        if (len > avail) break;
        // Chunks are padded to an even length, so a body of 5 bytes moves on by 6.
        pos = body + len + (len & 1);
    }
    error = haveFmt ? "no data chunk" : "no fmt chunk";
    return false;
}

bool WavDecoder::DecodeFile(const std::filesystem::path& file, WavData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open";
        return false;
    }
    // Opened at the end, so the position is the file's length; a failed tellg gives -1 and is
    // refused along with an empty file.
    std::streamoff len = in.tellg();
    if (len <= 0 || len > (256 << 20)) {
        error = "empty or too large";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), len)) {
        error = "cannot read";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), out, error);
}

}  // namespace Engine
