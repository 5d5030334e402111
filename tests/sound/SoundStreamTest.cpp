// A streamed clip, read in pieces of any size and round again after a rewind, gives exactly
// the samples of the whole-clip decode: the music heard through the queued buffers is the
// clip as it was heard from one buffer, seams of a loop included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/windowed/SoundDecoder.h"
#include "engine/platform/windowed/SoundStream.h"
#include "engine/resources/BoundedRead.h"
#include "engine/resources/Resources.h"
#include "support/WavBytes.h"

namespace {

std::vector<int16_t> asShorts(const Engine::WavData& w) {
    std::vector<int16_t> out;
    if (w.bitsPerSample == 16)
        for (size_t i = 0; i + 1 < w.samples.size(); i += 2)
            out.push_back(static_cast<int16_t>(w.samples[i] | (w.samples[i + 1] << 8)));
    else
        for (uint8_t b : w.samples) out.push_back(static_cast<int16_t>((b - 128) * 256));
    return out;
}

// Reads the stream to its end in pieces of `piece` frames.
std::vector<int16_t> readAll(Engine::SoundStream& s, size_t piece) {
    std::vector<int16_t> out, buf(piece * 2);
    for (;;) {
        const size_t n = s.Read(buf.data(), piece);
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(n) * s.Channels());
        if (n < piece) break;
    }
    return out;
}

std::string wavFile(int channels, int bits, size_t frames) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) {
        const int v = static_cast<int>((i * 2654435761u) >> 16) & 0xFFFF;
        if (bits == 16) {
            data.push_back(static_cast<uint8_t>(v & 0xFF));
            data.push_back(static_cast<uint8_t>(v >> 8));
        } else {
            data.push_back(static_cast<uint8_t>(v & 0xFF));
        }
    }
    return TestSupport::WavBytes(channels, bits, 22050, data);
}

std::string shipped(const char* path) {
    Engine::Resources::SetRoot(CATROAD_RESOURCES);
    auto clip = Engine::AudioClip::Load(path);
    std::string bytes, error;
    if (clip)
        Engine::ReadRegularFile(clip->file, Engine::SoundDecoder::MAX_FILE_BYTES, bytes, error);
    return bytes;
}

struct Case {
    const char* name;
    std::string bytes;
};

TEST(SoundStream, PiecesAndRoundsAfterARewindEqualTheWholeDecode) {
    const Case cases[] = {
        {"music", shipped("Sound/BGM/MyCat_ambient")},
        {"short loop", shipped("Sound/BGM/MyCat_walk")},
        {"16-bit stereo WAV", wavFile(2, 16, 10007)},
        {"8-bit mono WAV", wavFile(1, 8, 5003)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        Engine::WavData whole;
        std::string error;
        ASSERT_TRUE(Engine::SoundDecoder::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                 c.bytes.size(), whole, error))
            << error;
        const std::vector<int16_t> expected = asShorts(whole);
        ASSERT_FALSE(expected.empty());
        Engine::SoundStream s;
        ASSERT_TRUE(s.Open(c.bytes, error)) << error;
        EXPECT_EQ(s.Channels(), whole.channels);
        EXPECT_EQ(s.SampleRate(), whole.sampleRate);
        // Odd sizes cut the decoder's own frames anywhere; the last round follows a rewind
        // from the middle of the clip, as a restart does.
        for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{100000}}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readAll(s, piece), expected);
            EXPECT_EQ(s.Read(nullptr, 0), 0u);
            ASSERT_TRUE(s.Rewind());
        }
        std::vector<int16_t> some(333 * 2);
        EXPECT_EQ(s.Read(some.data(), 333), 333u);
        ASSERT_TRUE(s.Rewind());
        EXPECT_EQ(readAll(s, 4096), expected);
    }
}

TEST(SoundStream, RefusesWhatTheDecoderRefuses) {
    std::string ogg = shipped("Sound/BGM/MyCat_walk");
    ASSERT_GT(ogg.size(), 200u);
    const std::string cases[] = {
        "", "not a sound at all", ogg.substr(0, 60),  // ends inside the first page
        wavFile(2, 24, 10),                           // a sample size the game does not play
    };
    for (const std::string& bytes : cases) {
        Engine::SoundStream s;
        std::string error;
        EXPECT_FALSE(s.Open(bytes, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        int16_t out[8];
        EXPECT_EQ(s.Read(out, 4), 0u);
        EXPECT_FALSE(s.Rewind());
    }
}

}  // namespace
