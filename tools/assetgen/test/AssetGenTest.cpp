// Runs the generator as the build does and checks what it wrote: every resource the
// game asks for exists, sounds are valid, audible, unclipped and loop cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/assetgen/AssetGenerator.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Strict reader: RIFF/WAVE, a PCM "fmt " chunk, then a "data" chunk that fits the file.
std::optional<Wav> readWav(const fs::path& p) {
    std::vector<unsigned char> b = readBytes(p);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || le32(&b[4]) + 8 != b.size())
        return std::nullopt;
    Wav w;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string tag(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
        uint32_t size = le32(&b[pos + 4]);
        pos += 8;
        if (pos + size > b.size()) return std::nullopt;
        if (tag == "fmt ") {
            if (size < 16 || (b[pos] | (b[pos + 1] << 8)) != 1) return std::nullopt;
            w.channels = b[pos + 2] | (b[pos + 3] << 8);
            w.rate = static_cast<int>(le32(&b[pos + 4]));
            w.bits = b[pos + 14] | (b[pos + 15] << 8);
            haveFmt = true;
        } else if (tag == "data") {
            if (!haveFmt || w.bits != 16 || size % 2 != 0) return std::nullopt;
            for (size_t i = 0; i < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(b[pos + i] | (b[pos + i + 1] << 8)));
            return w;
        }
        pos += size + (size & 1);
    }
    return std::nullopt;
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(s.size(), 1))) / 32768.0;
}

// Rising zero crossings per second over [from, to) seconds: a rough pitch reading.
double crossingRate(const Wav& w, double from, double to) {
    size_t a = static_cast<size_t>(from * w.rate), b = static_cast<size_t>(to * w.rate);
    int n = 0;
    for (size_t i = a + 1; i < b && i < w.samples.size(); ++i)
        if (w.samples[i - 1] < 0 && w.samples[i] >= 0) ++n;
    return n / (to - from);
}

class AssetGenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() /
               ("catroad-assetgen-test-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        std::string cmd = std::string("\"") + CATROAD_ASSETGEN_EXE + "\" --out \"" +
                          (root / "cli").string() + "\" > /dev/null";
        exitCode = std::system(cmd.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }
    static fs::path Out() { return root / "cli"; }

    static inline fs::path root;
    static inline int exitCode = -1;
};

struct SoundCase {
    const char* path;
    bool loop;
    double minSeconds, maxSeconds;
};

// Every clip the game plays, by the names the sound calls use.
constexpr SoundCase SOUNDS[] = {
    {"Sound/SE/MyCat_phit1", false, 0.2, 2.0},
    {"Sound/SE/MyCat_phit2", false, 0.2, 2.0},
    {"Sound/SE/MyCat_phit3", false, 0.2, 2.0},
    {"Sound/SE/MyCat_hit", false, 0.1, 1.0},
    {"Sound/SE/MyCat_mew", false, 0.2, 1.2},
    {"Sound/SE/MyCat_star", false, 0.1, 1.2},
    {"Sound/SE/MyCat_fall", false, 0.4, 2.0},
    {"Sound/SE/MyCat_clear", false, 0.8, 3.5},
    // The count-up ticks every 0.1 s; a longer tick would be cut off by the next.
    {"Sound/SE/MyCat_s_count", false, 0.02, 0.1},
    {"Sound/BGM/MyCat_ambient", true, 8.0, 16.5},
    {"Sound/BGM/MyCat_build", true, 0.5, 4.0},
    {"Sound/BGM/MyCat_walk", true, 0.2, 2.0},
};

TEST_F(AssetGenTest, CliSucceedsAndListsWhatItWrote) {
    ASSERT_EQ(exitCode, 0);
    std::ifstream manifest(Out() / "assetgen_manifest.txt");
    ASSERT_TRUE(manifest);
    std::string line;
    int listed = 0;
    while (std::getline(manifest, line)) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(fs::is_regular_file(Out() / line));
        ++listed;
    }
    EXPECT_GT(listed, 0);
}

TEST_F(AssetGenTest, SoundsAreValidAudibleAndUnclipped) {
    ASSERT_EQ(exitCode, 0);
    for (const SoundCase& c : SOUNDS) {
        SCOPED_TRACE(c.path);
        std::optional<Wav> w = readWav(Out() / (std::string(c.path) + ".wav"));
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(w->channels, 1);
        EXPECT_TRUE(w->rate == 44100 || w->rate == 22050) << w->rate;
        double seconds = static_cast<double>(w->samples.size()) / w->rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        int peak = 0;
        for (int16_t v : w->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << "clipped or too hot";
        EXPECT_GT(peak, 8000) << "too quiet";
        EXPECT_GT(rms(w->samples), 0.03);
    }
}

TEST_F(AssetGenTest, OneShotsStartAndEndSilent) {
    ASSERT_EQ(exitCode, 0);
    for (const SoundCase& c : SOUNDS) {
        if (c.loop) continue;
        SCOPED_TRACE(c.path);
        std::optional<Wav> w = readWav(Out() / (std::string(c.path) + ".wav"));
        ASSERT_TRUE(w.has_value());
        ASSERT_GT(w->samples.size(), 4u);
        EXPECT_LE(std::abs(w->samples.front()), 64);
        EXPECT_LE(std::abs(w->samples.back()), 64);
    }
}

TEST_F(AssetGenTest, LoopsJoinWithoutAClick) {
    ASSERT_EQ(exitCode, 0);
    for (const SoundCase& c : SOUNDS) {
        if (!c.loop) continue;
        SCOPED_TRACE(c.path);
        std::optional<Wav> w = readWav(Out() / (std::string(c.path) + ".wav"));
        ASSERT_TRUE(w.has_value());
        const std::vector<int16_t>& s = w->samples;
        ASSERT_GT(s.size(), 8u);
        auto step = [&](size_t i, size_t j) { return std::abs(static_cast<int>(s[i]) - s[j]); };
        // The loop starts on a zero crossing ...
        EXPECT_LE(std::abs(s.front()), 330);
        // ... and the jump from its last sample back to its first is no bigger than the
        // steps the waveform takes around it, so the seam is as smooth as the rest.
        int around = std::max({step(s.size() - 1, s.size() - 2), step(s.size() - 2, s.size() - 3),
                               step(1, 0), step(2, 1)});
        EXPECT_LE(step(0, s.size() - 1), around * 3 / 2 + 64);
        EXPECT_LE(std::abs(s.back()), std::max(330, around * 3 / 2));
    }
}

TEST_F(AssetGenTest, PerfectChimesClimbInPitch) {
    ASSERT_EQ(exitCode, 0);
    double previous = 0;
    for (const char* name : {"MyCat_phit1", "MyCat_phit2", "MyCat_phit3"}) {
        SCOPED_TRACE(name);
        std::optional<Wav> w = readWav(Out() / "Sound/SE" / (std::string(name) + ".wav"));
        ASSERT_TRUE(w.has_value());
        double rate = crossingRate(*w, 0.0, 0.3);
        EXPECT_GT(rate, previous * 1.1);
        previous = rate;
    }
}

TEST_F(AssetGenTest, OutputIsTheSameForTheSameSeed) {
    ASSERT_EQ(exitCode, 0);
    fs::path again = root / "again";
    AssetGen::GenerateResult r = AssetGen::GenerateAll(again, AssetGen::DEFAULT_SEED);
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.files.empty());
    for (const std::string& f : r.files) {
        SCOPED_TRACE(f);
        EXPECT_EQ(readBytes(Out() / f), readBytes(again / f));
    }
}

TEST_F(AssetGenTest, CliRejectsBadArgumentsAndUnwritableFolders) {
    struct Case {
        std::string args;
        bool ok;
    };
    fs::create_directories(root);
    fs::path blocker = root / "not-a-folder";
    std::ofstream(blocker) << "x";
    const Case cases[] = {
        {"", false},
        {"--out", false},
        {"--seed 12x --out " + (root / "x").string(), false},
        {"--frobnicate", false},
        {"--out " + (blocker / "sub").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string cmd =
            std::string("\"") + CATROAD_ASSETGEN_EXE + "\" " + c.args + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()) == 0, c.ok);
    }
}

}  // namespace
