// The sounds ship as Ogg Vorbis encoded from what the asset generator writes: every clip
// it makes is there under the same name, as long as before and sounding like it, and both
// the engine's length reader and the back end's decoder handle damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggVorbisInfo.h"
#include "engine/core/Runtime.h"
#include "engine/platform/windowed/SoundDecoder.h"
#include "engine/resources/Resources.h"
#include "scenario/GameProcess.h"

namespace fs = std::filesystem;
using Engine::OggVorbisInfo;
using Engine::SoundDecoder;
using Engine::WavData;

namespace {

const fs::path RESOURCES = CATROAD_RESOURCES;

std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> mono(const WavData& w) {
    std::vector<float> out;
    const size_t frame = static_cast<size_t>(w.channels) * 2;
    for (size_t i = 0; w.bitsPerSample == 16 && i + frame <= w.samples.size(); i += frame) {
        float sum = 0;
        for (int c = 0; c < w.channels; ++c) {
            const size_t at = i + static_cast<size_t>(c) * 2;
            sum += static_cast<int16_t>(w.samples[at] | (w.samples[at + 1] << 8)) / 32768.0f;
        }
        out.push_back(sum / static_cast<float>(w.channels));
    }
    return out;
}

// The generator's own output, written once for the suite.
class ShippedSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        generated = new GameTest::TempDir("sounds");
        GameTest::GameProcess p;
        if (p.StartProgram(CATROAD_ASSETGEN_EXE, {"--out", (generated->Path() / "out").string()},
                           generated->Path()))
            generatorExit = p.Wait(120).exitCode;
    }
    static void TearDownTestSuite() {
        delete generated;
        generated = nullptr;
    }
    void SetUp() override { ASSERT_EQ(generatorExit, 0); }

    static std::vector<fs::path> generatedClips() {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(generated->Path() / "out"))
            if (e.path().extension() == ".wav")
                out.push_back(fs::relative(e.path(), generated->Path() / "out"));
        std::sort(out.begin(), out.end());
        return out;
    }

    static GameTest::TempDir* generated;
    static int generatorExit;
};
GameTest::TempDir* ShippedSounds::generated = nullptr;
int ShippedSounds::generatorExit = -1;

TEST_F(ShippedSounds, EveryGeneratedClipShipsAsVorbisAndSoundsTheSame) {
    const std::vector<fs::path> clips = generatedClips();
    ASSERT_FALSE(clips.empty());
    Engine::ScopedRuntime runtime;  // no clip cached from another root
    Engine::Resources::SetRoot(RESOURCES);
    for (const fs::path& rel : clips) {
        SCOPED_TRACE(rel.string());
        fs::path ogg = RESOURCES / rel;
        ogg.replace_extension(".ogg");
        EXPECT_FALSE(fs::exists(RESOURCES / rel)) << "the WAV ships too";
        ASSERT_TRUE(fs::is_regular_file(ogg));

        WavData wav, vorbis;
        std::string error;
        ASSERT_TRUE(SoundDecoder::DecodeFile(generated->Path() / "out" / rel, wav, error)) << error;
        ASSERT_TRUE(SoundDecoder::DecodeFile(ogg, vorbis, error)) << error;
        EXPECT_EQ(vorbis.channels, wav.channels);
        EXPECT_EQ(vorbis.sampleRate, wav.sampleRate);
        const std::vector<float> a = mono(wav), b = mono(vorbis);
        // Vorbis keeps the exact length: the game times loops and fades by it.
        ASSERT_EQ(b.size(), a.size());

        // The engine reads the same length from the pages alone, under the clip's old name.
        std::string name = rel.string();
        name.resize(name.size() - 4);
        auto clip = Engine::AudioClip::Load(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->file, ogg);
        EXPECT_NEAR(clip->length, static_cast<double>(a.size()) / wav.sampleRate, 1e-4);

        // Lossy, but close: the error stays under a tenth of the signal, and the loudness
        // over every 10 ms follows the original (noisy clips lose their exact waveform).
        double signal = 0, noise = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            signal += static_cast<double>(a[i]) * a[i];
            noise += static_cast<double>(a[i] - b[i]) * (a[i] - b[i]);
        }
        EXPECT_GT(signal, 0);
        EXPECT_LT(noise, signal / 10) << "signal " << signal << ", error " << noise;
        const size_t block = static_cast<size_t>(wav.sampleRate / 100);
        int offBlocks = 0;
        for (size_t at = 0; at + block <= a.size(); at += block) {
            double ea = 0, eb = 0;
            for (size_t i = at; i < at + block; ++i) {
                ea += static_cast<double>(a[i]) * a[i];
                eb += static_cast<double>(b[i]) * b[i];
            }
            const double ra = std::sqrt(ea / block), rb = std::sqrt(eb / block);
            if (std::abs(ra - rb) > 0.2 * ra + 0.005) ++offBlocks;
        }
        EXPECT_EQ(offBlocks, 0);
    }
}

TEST_F(ShippedSounds, DamagedVorbisFilesAreRefusedOrPlayWhatTheyHold) {
    const std::vector<fs::path> clips = generatedClips();
    ASSERT_FALSE(clips.empty());
    fs::path file = RESOURCES / clips.front();
    file.replace_extension(".ogg");
    const std::vector<uint8_t> whole = readBytes(file);
    ASSERT_GT(whole.size(), 4096u);
    OggVorbisInfo full;
    ASSERT_TRUE(OggVorbisInfo::Read(whole.data(), whole.size(), full));

    auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = whole;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readable;  // the engine takes it (with some length)
        bool shorter;   // and it is shorter than the whole clip
    } cases[] = {
        {"whole", whole, true, false},
        {"cut in half", cut(whole.size() / 2), true, true},
        {"only the first page", cut(58), false, false},
        {"header cut short", cut(20), false, false},
        {"not vorbis", patched(29, 'X'), false, false},  // "vorbis" -> "vXrbis"
        {"bad capture pattern", patched(0, 'X'), false, false},
        {"empty", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OggVorbisInfo info;
        const bool ok = OggVorbisInfo::Read(c.bytes.data(), c.bytes.size(), info);
        EXPECT_EQ(ok, c.readable);
        if (ok) {
            EXPECT_EQ(info.channels, full.channels);
            EXPECT_EQ(info.sampleRate, full.sampleRate);
            if (c.shorter)
                EXPECT_LT(info.frames, full.frames);
            else
                EXPECT_EQ(info.frames, full.frames);
        }
        // The decoder never crashes on it and, when it refuses, says why.
        WavData out;
        std::string error;
        if (!SoundDecoder::Decode(c.bytes.data(), c.bytes.size(), out, error))
            EXPECT_FALSE(error.empty());
        else
            EXPECT_LE(out.samples.size() / 2, full.frames * static_cast<uint64_t>(full.channels));
    }
}

}  // namespace
