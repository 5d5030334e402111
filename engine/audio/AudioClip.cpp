/*
 * Turns a resource path into a clip whose channels, sample rate and length are known, without
 * decoding samples. Load asks the current Runtime's cache first, then locates the file and has its
 * header read. The file's first bytes, not its extension, decide between the WAV and the Ogg
 * parser. Whatever comes out, a null clip included, is cached under the path, so a file that
 * appears later is not noticed while that entry stays.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "engine/audio/AudioState.h"
#include "engine/audio/OggVorbisInfo.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

namespace Engine {
namespace {
// The map belongs to the Runtime, so clips cached under one Runtime are not found under another.
std::map<std::string, std::shared_ptr<AudioClip>>& cache() {
    return Runtime::Current().Audio().clips;
}

// Builds the value byte by byte, so the host's byte order does not matter. The top byte is widened
// to unsigned first, because shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The length of an Ogg Vorbis clip sits in its last page: the whole (small) file is read.
bool readOggHeader(std::ifstream& in, AudioClip& clip) {
    in.seekg(0, std::ios::end);
    const std::streamoff len = in.tellg();
    // A failed tellg gives -1 and is refused here too; the upper limit is 64 MiB.
    if (len <= 0 || len > (64 << 20)) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    // The caller has already consumed 12 bytes, and the page parser needs the stream from its
    // start.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), len)) return false;
    OggVorbisInfo info;
    if (!OggVorbisInfo::Read(bytes.data(), bytes.size(), info)) return false;
    clip.channels = info.channels;
    clip.sampleRate = info.sampleRate;
    clip.length = static_cast<float>(static_cast<double>(info.frames) / info.sampleRate);
    return true;
}

// Walks the RIFF chunks for "fmt " and "data" (or reads an Ogg Vorbis stream's pages);
// false on anything else.
bool readHeader(const std::filesystem::path& file, AudioClip& clip) {
    std::ifstream in(file, std::ios::binary);
    unsigned char hdr[12];
    if (!in.read(reinterpret_cast<char*>(hdr), 12)) return false;
    if (std::memcmp(hdr, "OggS", 4) == 0) return readOggHeader(in, clip);
    if (std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return false;
    int bits = 0;
    // At most 64 chunks are looked at, which bounds the walk through a file that has no data chunk
    // near its start.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return false;
        uint32_t size = le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            clip.channels = le16(fmt + 2);
            clip.sampleRate = static_cast<int>(le32(fmt + 4));
            bits = le16(fmt + 14);
            // Skips what a longer format chunk holds past the 16 bytes read, plus the pad byte
            // that follows a chunk of odd size: size 18 skips 2, size 16 nothing.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // The format chunk must come before the data; otherwise these are still 0 and the file
            // is refused.
            if (clip.channels <= 0 || clip.sampleRate <= 0 || bits <= 0) return false;
            // 176400 bytes of 16-bit stereo are 176400 / (2 * 2) = 44100 frames, one second at
            // 44100 Hz.
            double frames = static_cast<double>(size) / (clip.channels * (bits / 8));
            clip.length = static_cast<float>(frames / clip.sampleRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return false;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    auto& c = cache();
    if (auto it = c.find(resourcePath); it != c.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    if (auto file = Resources::Locate(resourcePath, {".ogg", ".wav"})) {
        auto loaded = std::make_shared<AudioClip>();
        loaded->name = resourcePath;
        loaded->file = *file;
        // Only a fully read header hands the clip on, so callers do not see a half-filled one.
        if (readHeader(*file, *loaded)) clip = loaded;
    }
    c[resourcePath] = clip;  // remember misses too: a missing clip is asked for often
    return clip;
}

}  // namespace Engine
