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

#include <array>
#include <map>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/CatUvLayout.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty vector, which readWav then rejects by its size
// check.
std::vector<unsigned char> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One entry of `samples` is one 16-bit value, so dividing their count by `rate` gives the duration
// for mono files, which the sound test checks for.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// The top byte is cast before its shift because 128 or more shifted by 24 does not fit a signed
// int.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Strict reader: RIFF/WAVE, a PCM "fmt " chunk, then a "data" chunk that fits the file.
std::optional<Wav> readWav(const fs::path& p) {
    std::vector<unsigned char> b = readBytes(p);
    // The length test comes first, so the reads after it stay inside the buffer. The size field
    // plus 8 must equal the file length exactly, so both a truncated file and one with trailing
    // bytes are refused.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || le32(&b[4]) + 8 != b.size())
        return std::nullopt;
    Wav w;
    bool haveFmt = false;
    size_t pos = 12;
    // Goes on while a full chunk header of 8 bytes, tag and size, is left.
    while (pos + 8 <= b.size()) {
        std::string tag(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
        uint32_t size = le32(&b[pos + 4]);
        pos += 8;
        // A chunk that claims more bytes than remain ends the read here, so the field and sample
        // reads below cannot run past the buffer.
        if (pos + size > b.size()) return std::nullopt;
        if (tag == "fmt ") {
            // The fields read below reach up to offset 15, hence the minimum of 16 bytes. Format
            // code 1 is plain PCM.
            if (size < 16 || (b[pos] | (b[pos + 1] << 8)) != 1) return std::nullopt;
            w.channels = b[pos + 2] | (b[pos + 3] << 8);
            w.rate = static_cast<int>(le32(&b[pos + 4]));
            w.bits = b[pos + 14] | (b[pos + 15] << 8);
            haveFmt = true;
        } else if (tag == "data") {
            // Requires the format to be known before the data, and an even size, because the loop
            // takes two bytes at a time.
            if (!haveFmt || w.bits != 16 || size % 2 != 0) return std::nullopt;
            // Low byte first, then reinterpreted as signed: the bytes ff ff make 65535, which
            // becomes -1.
            for (size_t i = 0; i < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(b[pos + i] | (b[pos + i + 1] << 8)));
            return w;
        }
        // RIFF chunks are padded to an even length and the padding is not counted in their size: a
        // chunk of 5 bytes is stepped over by 6.
        pos += size + (size & 1);
    }
    // The file ended without a data chunk.
    return std::nullopt;
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    // Dividing by 32768 expresses the result as a fraction of full scale. The minimum divisor of 1
    // makes an empty clip read as 0 rather than dividing by zero.
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(s.size(), 1))) / 32768.0;
}

// Rising zero crossings per second over [from, to) seconds: a rough pitch reading.
double crossingRate(const Wav& w, double from, double to) {
    size_t a = static_cast<size_t>(from * w.rate), b = static_cast<size_t>(to * w.rate);
    int n = 0;
    // Starts at a + 1 because each step looks back one sample. A steady 440 Hz tone crosses about
    // 132 times in 0.3 s, and 132 / 0.3 gives 440 again.
    for (size_t i = a + 1; i < b && i < w.samples.size(); ++i)
        if (w.samples[i - 1] < 0 && w.samples[i] >= 0) ++n;
    return n / (to - from);
}

// Pixels are stored row by row from the top, four bytes each in the order red, green, blue, alpha.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        // In an image 64 wide, pixel (2, 1) starts at byte (64 + 2) * 4 = 264. The caller must
        // keep x and y inside the image.
        return &rgba[static_cast<size_t>((y * w + x) * 4)];
    }
};

std::optional<Image> readPng(const fs::path& p) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; a picture stored without alpha comes back
    // with alpha 255. `n` receives the file's own channel count and is not used.
    unsigned char* d = stbi_load(p.string().c_str(), &w, &h, &n, 4);
    if (d == nullptr) return std::nullopt;
    Image img{w, h, std::vector<unsigned char>(d, d + static_cast<size_t>(w * h * 4))};
    // The pixels have been copied into the vector, so the decoder's buffer can be released here.
    stbi_image_free(d);
    return img;
}

// Mean absolute difference per channel (RGB) of two rows or columns, over the
// pixels [from, to) along them (to = 0: all).
double lineDiff(const Image& img, bool rows, int a, int b, int from = 0, int to = 0) {
    double sum = 0;
    // With `rows` set, a and b are row numbers and i walks along x; otherwise they are columns and
    // i walks down y. That is why the full length is the width in the first case and the height in
    // the second.
    int len = to > 0 ? to : (rows ? img.w : img.h);
    for (int i = from; i < len; ++i) {
        const unsigned char* p = rows ? img.At(i, a) : img.At(a, i);
        const unsigned char* q = rows ? img.At(i, b) : img.At(b, i);
        for (int k = 0; k < 3; ++k) sum += std::abs(static_cast<int>(p[k]) - q[k]);
    }
    return sum / ((len - from) * 3);
}

// A triangle corner with its position, texture coordinate and normal already looked up, so the
// tests need no index tables.
struct ObjCorner {
    float x, y, z, u, v, nx, ny, nz;
};
// Triangles by group name. Faces that come before the first "g" line land in the group "default".
struct Obj {
    std::map<std::string, std::vector<std::array<ObjCorner, 3>>> groups;
    size_t Triangles() const {
        size_t n = 0;
        for (const auto& g : groups) n += g.second.size();
        return n;
    }
};

// Strict reader for the mesh files: every index must resolve.
std::optional<Obj> readObj(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return std::nullopt;
    // These lists span the whole file, not one group, because OBJ indices go on counting across
    // groups.
    std::vector<std::array<float, 3>> v, vn;
    std::vector<std::array<float, 2>> vt;
    Obj obj;
    std::string group = "default", line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag.empty() || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            std::array<float, 3> a{};
            if (!(ls >> a[0] >> a[1] >> a[2])) return std::nullopt;
            (tag == "v" ? v : vn).push_back(a);
        } else if (tag == "vt") {
            std::array<float, 2> a{};
            if (!(ls >> a[0] >> a[1])) return std::nullopt;
            vt.push_back(a);
        } else if (tag == "g") {
            ls >> group;
        } else if (tag == "f") {
            std::array<ObjCorner, 3> tri{};
            for (ObjCorner& c : tri) {
                std::string ref;
                int a = 0, b = 0, d = 0;
                char s1 = 0, s2 = 0;
                if (!(ls >> ref)) return std::nullopt;
                std::istringstream rs(ref);
                // Demands all three indices: "7/3/2" is accepted, while "7//2" fails when the
                // second number is read.
                if (!(rs >> a >> s1 >> b >> s2 >> d) || s1 != '/' || s2 != '/') return std::nullopt;
                // OBJ indices start at 1, so 0 is as wrong as one past the end. Negative, relative
                // indices are refused too, and a face may refer only to elements listed above it.
                if (a < 1 || b < 1 || d < 1 || static_cast<size_t>(a) > v.size() ||
                    static_cast<size_t>(b) > vt.size() || static_cast<size_t>(d) > vn.size())
                    return std::nullopt;
                const auto& P = v[static_cast<size_t>(a - 1)];
                const auto& T = vt[static_cast<size_t>(b - 1)];
                const auto& N = vn[static_cast<size_t>(d - 1)];
                c = {P[0], P[1], P[2], T[0], T[1], N[0], N[1], N[2]};
            }
            std::string extra;
            if (ls >> extra) return std::nullopt;  // triangles only
            obj.groups[group].push_back(tri);
        } else {
            // Any other tag fails the whole file, so a writer that starts to emit, say, "usemtl"
            // needs a branch here as well.
            return std::nullopt;
        }
    }
    return obj;
}

// The generator runs once for the whole suite, and the tests share its output under Out(). Those
// that generate again or write files use other paths below `root`, so the shared folder stays as
// the first run left it.
class AssetGenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The random seed and process id keep test processes that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("catroad-assetgen-test-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        // The quotes keep paths with spaces in one piece. No seed is passed, so the program uses
        // its default one. Standard output is dropped, but error messages still show up in the
        // test log.
        std::string cmd = std::string("\"") + CATROAD_ASSETGEN_EXE + "\" --out \"" +
                          (root / "cli").string() + "\" > /dev/null";
        exitCode = std::system(cmd.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }
    static fs::path Out() { return root / "cli"; }

    static inline fs::path root;
    // Stays -1 until the command has run. The tests that read the shared output assert 0 first, so
    // a failed run is reported as such instead of as a string of missing files.
    static inline int exitCode = -1;
};

// The duration limits are inclusive. `loop` decides whether a clip is tested for silent ends or
// for a clean seam.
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
        // Manifest lines are paths relative to the output folder.
        EXPECT_TRUE(fs::is_regular_file(Out() / line));
        ++listed;
    }
    // Without this an empty manifest would pass, as the loop would check nothing.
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
        // On the 16-bit scale 32000 is about 0.98 of full scale and 8000 about 0.24, so the
        // loudest sample has to fall between these two.
        EXPECT_LT(peak, 32000) << "clipped or too hot";
        EXPECT_GT(peak, 8000) << "too quiet";
        // A single spike could satisfy the peak test; the average level shows that the clip has a
        // body as well.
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
        // 64 steps are about 0.002 of full scale, so starting or stopping the clip makes no
        // audible jump.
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
        // The comparisons below reach three samples in from the end and two from the start.
        ASSERT_GT(s.size(), 8u);
        auto step = [&](size_t i, size_t j) { return std::abs(static_cast<int>(s[i]) - s[j]); };
        // The loop starts on a zero crossing ...
        EXPECT_LE(std::abs(s.front()), 330);
        // ... and the jump from its last sample back to its first is no bigger than the
        // steps the waveform takes around it, so the seam is as smooth as the rest.
        int around = std::max({step(s.size() - 1, s.size() - 2), step(s.size() - 2, s.size() - 3),
                               step(1, 0), step(2, 1)});
        // The allowance grows with the waveform's own slope. If the largest step near the seam is
        // 200, the jump may be up to 200 * 3 / 2 + 64 = 364.
        EXPECT_LE(step(0, s.size() - 1), around * 3 / 2 + 64);
        // Small steps still leave the floor of 330; with `around` at 400 the last sample may reach
        // 600.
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
        // The first chime merely has to cross zero at all, since `previous` starts at 0. After
        // that each must read over 10 percent higher: following 1000, the next has to exceed 1100.
        EXPECT_GT(rate, previous * 1.1);
        previous = rate;
    }
}

TEST_F(AssetGenTest, OutputIsTheSameForTheSameSeed) {
    ASSERT_EQ(exitCode, 0);
    fs::path again = root / "again";
    // Runs inside the test process, while the folder it is compared with came from the command
    // line. The test therefore also fails if the program's default seed and DEFAULT_SEED drift
    // apart.
    AssetGen::GenerateResult r = AssetGen::GenerateAll(again, AssetGen::DEFAULT_SEED);
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.files.empty());
    for (const std::string& f : r.files) {
        SCOPED_TRACE(f);
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message; the trace
        // names the file.
        EXPECT_TRUE(readBytes(Out() / f) == readBytes(again / f)) << "differs between runs";
    }
}

// Sets up one stale file that the old manifest lists, one file it does not list, and two outside
// the folder that it names by a parent path and by an absolute path. Only the first may disappear.
TEST_F(AssetGenTest, RerunRemovesOnlyWhatAnOlderRunWrote) {
    fs::path out = root / "rerun";
    fs::create_directories(out / "Old");
    fs::create_directories(out / "Mine");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the generator runs.
    std::ofstream(out / "Old" / "Gone.png") << "stale";
    std::ofstream(out / "Mine" / "Kept.txt") << "hand-made";
    std::ofstream(root / "outside.txt") << "not ours";
    std::ofstream(root / "absolute.txt") << "not ours";
    // A manifest from an older version, with hostile lines that point outside.
    std::ofstream(out / "assetgen_manifest.txt")
        << "Old/Gone.png\n../outside.txt\n"
        << fs::absolute(root / "absolute.txt").string() << "\n";
    AssetGen::GenerateResult r = AssetGen::GenerateAll(out, AssetGen::DEFAULT_SEED);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(fs::exists(out / "Old" / "Gone.png"));
    EXPECT_TRUE(fs::exists(out / "Mine" / "Kept.txt"));
    EXPECT_TRUE(fs::exists(root / "outside.txt"));
    EXPECT_TRUE(fs::exists(root / "absolute.txt"));
    // Shows that the run also wrote its own output and did not stop after the clean-up.
    EXPECT_TRUE(fs::exists(out / "Neko/Texture/MyCat_1.png"));
}

TEST_F(AssetGenTest, CliRejectsBadArgumentsAndUnwritableFolders) {
    struct Case {
        std::string args;
        bool ok;
    };
    fs::create_directories(root);
    // A regular file stands where a parent folder would be needed, so creating "sub" fails even
    // for a user whom folder permissions would not stop.
    fs::path blocker = root / "not-a-folder";
    std::ofstream(blocker) << "x";
    // The row "12x" fails because strtoul leaves text unread. The last row fails because the first
    // option has already filled the output path, so the second one falls through to the usage
    // message.
    const Case cases[] = {
        {"", false},
        {"--out", false},
        {"--seed 12x --out " + (root / "x").string(), false},
        {"--frobnicate", false},
        {"--out " + (blocker / "sub").string(), false},
        {"--icons", false},
        {"--out " + (root / "y").string() + " --icons " + (root / "z").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string cmd =
            std::string("\"") + CATROAD_ASSETGEN_EXE + "\" " + c.args + " > /dev/null 2>&1";
        // Only zero or non-zero matters here, so a usage error (2) and a failed generation (1)
        // both count as a refusal.
        EXPECT_EQ(std::system(cmd.c_str()) == 0, c.ok);
    }
}

// The web page's app icons: square, opaque to the edges (a launcher cuts them to its own
// shape), and everything but the backdrop inside the middle circle that every cut keeps.
TEST_F(AssetGenTest, AppIconsFillTheSquareAndKeepThePictureInTheSafeCircle) {
    fs::path dir = root / "icons";
    std::string cmd = std::string("\"") + CATROAD_ASSETGEN_EXE + "\" --icons \"" + dir.string() +
                      "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (int size : {192, 512}) {
        SCOPED_TRACE(size);
        auto img = readPng(dir / ("catroad-" + std::to_string(size) + ".png"));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->w, size);
        EXPECT_EQ(img->h, size);
        // The circle's radius is 40 percent of the side: 76.8 pixels for the small icon and 204.8
        // for the large one.
        const float safe = 0.4f * static_cast<float>(size);
        int transparent = 0, strayOutside = 0, pictureInside = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                const unsigned char* p = img->At(x, y);
                if (p[3] != 255) ++transparent;
                // The backdrop changes only from top to bottom: its left edge is its colour.
                const unsigned char* edge = img->At(0, y);
                int diff = 0;
                for (int k = 0; k < 3; ++k) diff += std::abs(static_cast<int>(p[k]) - edge[k]);
                // The half pixel measures from the pixel's centre, which keeps the test symmetric
                // about the middle of the image.
                float dx = static_cast<float>(x) + 0.5f - static_cast<float>(size) / 2;
                float dy = static_cast<float>(y) + 0.5f - static_cast<float>(size) / 2;
                bool inside = dx * dx + dy * dy < safe * safe;
                // The three channel differences are summed, and up to 12 still counts as backdrop.
                // A larger one marks a picture pixel, counted by the side of the circle it lies
                // on.
                if (diff > 12) (inside ? pictureInside : strayOutside)++;
            }
        EXPECT_EQ(transparent, 0);
        EXPECT_EQ(strayOutside, 0);
        // For 192 this asks for more than 4608 pixels, roughly a quarter of the circle, so a blank
        // backdrop cannot pass.
        EXPECT_GT(pictureInside, size * size / 8) << "the cat and its road";
    }
}

struct TextureCase {
    std::string path;
    int w, h;
    bool opaque;  // false: a sprite whose corners must be see-through
};

// Lists 47 textures: 12 skins, 12 portraits and the 23 below. The meter masks are left to their
// own test because they are opaque at one end and clear at the other.
std::vector<TextureCase> textureCases() {
    std::vector<TextureCase> t;
    for (int i = 1; i <= 12; ++i) {
        // The skins the cat loads by number, and the collection's portraits.
        t.push_back({"Neko/Texture/MyCat_" + std::to_string(i), 256, 256, true});
        t.push_back({"Neko/Icon/MyCat_" + std::to_string(i), 128, 128, false});
    }
    const TextureCase rest[] = {
        {"Block/Texture/BlockGrad_R", 128, 128, true},
        {"Block/Texture/BlockGrad_L", 128, 128, true},
        {"Block/Texture/Pole", 64, 64, true},
        {"Road/Texture/Road", 64, 256, true},
        {"Road/Texture/RoadGuide", 32, 64, false},
        {"JustPoint/Texture/JustPointNormal", 128, 128, false},
        {"JustPoint/Texture/JustPointBonus", 128, 128, false},
        {"Coin/Texture/Star", 128, 128, false},
        {"Ramp/BlockRamp", 256, 4, true},
        {"Ramp/BackgroundRamp", 256, 4, true},
        {"Background/Texture/BgGradient", 4, 256, true},
        {"Background/Texture/BgParts_Middle", 512, 128, false},
        {"Background/Texture/BgParts_Top", 512, 128, false},
        {"Effect/Texture/Soft", 64, 64, false},
        {"Effect/Texture/Star", 64, 64, false},
        {"Effect/Texture/Sparkle", 64, 64, false},
        {"Effect/Texture/Ring", 128, 128, false},
        {"Effect/Texture/Streak", 128, 32, false},
        {"Effect/Texture/FootStamp", 64, 64, false},
        {"Effect/Texture/Dragonfly", 128, 128, false},
        {"Effect/Texture/Confetti", 64, 64, false},
        {"Effect/Texture/Shadow", 64, 64, false},
        {"UI/Texture/TutorialFinger", 256, 256, false},
    };
    t.insert(t.end(), std::begin(rest), std::end(rest));
    return t;
}

TEST_F(AssetGenTest, TexturesDecodeWithTheirSizes) {
    ASSERT_EQ(exitCode, 0);
    for (const TextureCase& c : textureCases()) {
        SCOPED_TRACE(c.path);
        std::optional<Image> img = readPng(Out() / (c.path + ".png"));
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->w, c.w);
        EXPECT_EQ(img->h, c.h);
        int minAlpha = 255, maxAlpha = 0;
        // Starts at byte 3 and steps by 4, so it visits just the alpha values.
        for (size_t i = 3; i < img->rgba.size(); i += 4) {
            minAlpha = std::min<int>(minAlpha, img->rgba[i]);
            maxAlpha = std::max<int>(maxAlpha, img->rgba[i]);
        }
        EXPECT_GT(maxAlpha, 100) << "nothing drawn";
        if (c.opaque) {
            // The minimum being 255 means that not one pixel is see-through.
            EXPECT_EQ(minAlpha, 255);
        } else if (c.path.find("BgParts") == std::string::npos) {
            for (auto [x, y] :
                 {std::pair{0, 0}, {img->w - 1, 0}, {0, img->h - 1}, {img->w - 1, img->h - 1}})
                EXPECT_LT(img->At(x, y)[3], 8) << "corner " << x << "," << y;
        } else {
            // Hills: open sky at the top, solid ground at the bottom.
            EXPECT_EQ(img->At(0, 0)[3], 0);
            EXPECT_EQ(img->At(0, img->h - 1)[3], 255);
        }
    }
}

// A meter reads only if its mask cuts where the meter's offsets expect: clear from the
// edge on, opaque before it, across every row.
TEST_F(AssetGenTest, MeterMasksCutAtTheirEdge) {
    ASSERT_EQ(exitCode, 0);
    const struct {
        const char* path;
        int edgeX;
    } cases[] = {{"UI/Texture/GaugeMask", 500}, {"UI/Texture/ProgressMask", 740}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<Image> img = readPng(Out() / (std::string(c.path) + ".png"));
        ASSERT_TRUE(img.has_value());
        ASSERT_EQ(img->w, 1000);
        for (int y = 0; y < img->h; ++y) {
            EXPECT_EQ(img->At(0, y)[3], 255);
            // Checking the neighbours on both sides of the edge pins the cut to one pixel and
            // rules out a soft transition: 499 must be fully opaque and 500 fully clear.
            EXPECT_EQ(img->At(c.edgeX - 1, y)[3], 255);
            EXPECT_EQ(img->At(c.edgeX, y)[3], 0);
            EXPECT_EQ(img->At(img->w - 1, y)[3], 0);
        }
    }
}

TEST_F(AssetGenTest, TwelveCatSkinsAreAllDifferent) {
    ASSERT_EQ(exitCode, 0);
    std::vector<Image> skins;
    for (int i = 1; i <= 12; ++i) {
        std::optional<Image> img =
            readPng(Out() / ("Neko/Texture/MyCat_" + std::to_string(i) + ".png"));
        ASSERT_TRUE(img.has_value()) << i;
        skins.push_back(*img);
    }
    for (size_t a = 0; a < skins.size(); ++a)
        for (size_t b = a + 1; b < skins.size(); ++b) {
            double sum = 0;
            // Alpha is skipped because the skins are opaque and it would only dilute the average.
            // Three quarters of the bytes are colour, which gives the divisor below: 196608 of
            // 262144 for a skin of 256 by 256.
            for (size_t k = 0; k < skins[a].rgba.size(); ++k)
                if (k % 4 != 3)
                    sum += std::abs(static_cast<int>(skins[a].rgba[k]) - skins[b].rgba[k]);
            double mean = sum / (skins[a].rgba.size() * 3 / 4);
            EXPECT_GT(mean, 10.0) << "cats " << a + 1 << " and " << b + 1 << " look alike";
        }
}

TEST_F(AssetGenTest, RampsGiveEveryStageToneItsOwnReadableColour) {
    ASSERT_EQ(exitCode, 0);
    std::optional<Image> block = readPng(Out() / "Ramp/BlockRamp.png");
    std::optional<Image> bg = readPng(Out() / "Ramp/BackgroundRamp.png");
    ASSERT_TRUE(block && bg);
    auto at = [](const Image& img, float t) {
        // Tone 1 would land on column 256 of a ramp 256 wide, one past the end, so it is clamped
        // to 255. Tone 0.51 reads column 130.
        int x = std::clamp(static_cast<int>(t * static_cast<float>(img.w)), 0, img.w - 1);
        const unsigned char* p = img.At(x, img.h / 2);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto dist = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The stage colour table: background tones and the two block tones for each.
    const float bgTones[8] = {0, 0.2f, 0.3f, 0.4f, 0.51f, 0.63f, 0.8f, 1};
    const float blockTones[8][2] = {{1, 0.9f},     {0.84f, 0.78f}, {0.7f, 0.65f}, {0.6f, 0.55f},
                                    {0.45f, 0.4f}, {0.35f, 0.3f},  {0.2f, 0.15f}, {0.07f, 0}};
    // The blocks' sides take tone 0, the same column as the second block tone of the last stage.
    const std::array<int, 3> sides = at(*block, 0);
    EXPECT_GT(sides[0] + sides[1] + sides[2], 3 * 225) << "block sides should be near white";
    std::vector<std::array<int, 3>> tones;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::array<int, 3> back = at(*bg, bgTones[i]);
        // The last stage contributes one tone, because its second is tone 0, the side colour,
        // which would fail the comparison with the sides.
        for (int k = 0; k < (i == 7 ? 1 : 2); ++k) {
            std::array<int, 3> floor = at(*block, blockTones[i][k]);
            EXPECT_GT(dist(floor, back), 120) << "floor blends into the backdrop";
            EXPECT_GT(dist(floor, sides), 120) << "floor looks like the sides";
            // `tones` holds the floors of earlier stages and this stage's first one, so by the end
            // all 15 tones have been compared with one another.
            for (const auto& other : tones) EXPECT_GT(dist(floor, other), 40) << "two tones alike";
            tones.push_back(floor);
        }
    }
}

TEST_F(AssetGenTest, TilingTexturesWrapWithoutASeam) {
    ASSERT_EQ(exitCode, 0);
    struct Case {
        const char* path;
        bool alongV;   // wraps top to bottom (else left to right)
        int from, to;  // the strip across the wrap to compare (to = 0: all of it)
        bool smooth;   // the strip has no hard edges inside, so its seam must be soft too
    };
    const Case cases[] = {
        {"Road/Texture/Road", true, 0, 0, false},
        // The side rails run the whole length without a break.
        {"Road/Texture/Road", true, 0, 4, true},
        {"Road/Texture/RoadGuide", true, 0, 0, true},
        {"Background/Texture/BgParts_Middle", false, 0, 0, true},
        {"Background/Texture/BgParts_Top", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " from " + std::to_string(c.from));
        std::optional<Image> img = readPng(Out() / (std::string(c.path) + ".png"));
        ASSERT_TRUE(img.has_value());
        // Counts the lines across the wrap: rows when the picture repeats top to bottom, columns
        // when it repeats left to right.
        int n = c.alongV ? img->h : img->w;
        double biggest = 0, mean = 0;
        for (int i = 0; i + 1 < n; ++i) {
            double d = lineDiff(*img, c.alongV, i, i + 1, c.from, c.to);
            biggest = std::max(biggest, d);
            // An image of n lines has n - 1 inner steps; the wrap from the last line to the first
            // is measured separately below.
            mean += d / (n - 1);
        }
        double seam = lineDiff(*img, c.alongV, n - 1, 0, c.from, c.to);
        // The wrap is no rougher than the steps inside the picture.
        EXPECT_LE(seam, biggest + 0.5);
        if (c.smooth) {
            // The largest inner step can be a deliberate hard edge, which would hide a bad seam,
            // so smooth strips are held to their average: a mean step of 0.5 allows a seam of 3.
            EXPECT_LE(seam, mean * 4 + 1.0);
        }
    }
}

// The parts that every cat mesh must contain. The same names are the keys of the table of skin
// areas in the test below, whose lookup throws for a name that is absent, so the two must change
// together.
const char* const CAT_GROUPS[] = {"body",   "head",   "ear_l",  "ear_r", "leg_fl",
                                  "leg_fr", "leg_bl", "leg_br", "tail"};

bool inRect(const AssetGen::CatUv::PixelRect& r, float u, float v) {
    // Texture v grows upwards while pixel rows count downwards, so v = 1 is the top row, y = 0.
    // The borders count as inside.
    float x = u * AssetGen::CatUv::SKIN_SIZE, y = (1 - v) * AssetGen::CatUv::SKIN_SIZE;
    return x >= static_cast<float>(r.x) && x <= static_cast<float>(r.x + r.w) &&
           y >= static_cast<float>(r.y) && y <= static_cast<float>(r.y + r.h);
}

TEST_F(AssetGenTest, MeshesAreWellFormedAndFaceOutwards) {
    ASSERT_EQ(exitCode, 0);
    std::vector<std::string> paths = {"Block/Mesh/Pole", "Coin/Mesh/Star"};
    for (int i = 1; i <= 12; ++i) paths.push_back("Neko/Mesh/MyCat_" + std::to_string(i));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::optional<Obj> obj = readObj(Out() / (path + ".obj"));
        ASSERT_TRUE(obj.has_value());
        EXPECT_GE(obj->Triangles(), 20u);
        EXPECT_LE(obj->Triangles(), 3000u);
        for (const auto& [group, tris] : obj->groups)
            for (const auto& t : tris) {
                float ax = t[1].x - t[0].x, ay = t[1].y - t[0].y, az = t[1].z - t[0].z;
                float bx = t[2].x - t[0].x, by = t[2].y - t[0].y, bz = t[2].z - t[0].z;
                // The cross product of two edges points to the side from which the corners run
                // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
                float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
                float nx = 0, ny = 0, nz = 0;
                for (const ObjCorner& c : t) {
                    // Compares the squared length, which is 1 exactly when the length is, and so
                    // needs no square root.
                    EXPECT_NEAR(c.nx * c.nx + c.ny * c.ny + c.nz * c.nz, 1.0f, 0.01f) << group;
                    EXPECT_TRUE(c.u >= 0 && c.u <= 1 && c.v >= 0 && c.v <= 1) << group;
                    nx += c.nx, ny += c.ny, nz += c.nz;
                }
                // Positive when the winding agrees with the sum of the three corner normals. A
                // triangle without area has a zero cross product and fails as well, because the
                // comparison is strict.
                EXPECT_GT(cx * nx + cy * ny + cz * nz, 0.0f)
                    << group << ": wound against its normals";
            }
    }
}

TEST_F(AssetGenTest, CatMeshesStandOnTheGroundAndMapIntoTheSkinLayout) {
    ASSERT_EQ(exitCode, 0);
    using namespace AssetGen::CatUv;
    // The skin areas each part may use. Both ears share two areas and the four legs share one,
    // while the head may draw on the face or the back of the head.
    const std::map<std::string, std::vector<PixelRect>> rects = {{"body", {BODY}},
                                                                 {"head", {FACE, HEAD_BACK}},
                                                                 {"ear_l", {EAR_OUTER, EAR_INNER}},
                                                                 {"ear_r", {EAR_OUTER, EAR_INNER}},
                                                                 {"leg_fl", {LEG}},
                                                                 {"leg_fr", {LEG}},
                                                                 {"leg_bl", {LEG}},
                                                                 {"leg_br", {LEG}},
                                                                 {"tail", {TAIL}}};
    std::vector<std::string> texts;
    std::map<int, float> earAboveHead;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        fs::path file = Out() / ("Neko/Mesh/MyCat_" + std::to_string(i) + ".obj");
        std::optional<Obj> obj = readObj(file);
        ASSERT_TRUE(obj.has_value());
        auto bytes = readBytes(file);
        texts.emplace_back(bytes.begin(), bytes.end());
        // The limits start far outside any plausible mesh, so the first corner replaces them. They
        // cover the nine listed groups together, not one group at a time.
        float minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        std::map<std::string, float> groupTop;
        for (const char* g : CAT_GROUPS) {
            SCOPED_TRACE(g);
            auto it = obj->groups.find(g);
            ASSERT_NE(it, obj->groups.end());
            float top = -1e9f;
            for (const auto& t : it->second)
                for (const ObjCorner& c : t) {
                    bool inside = false;
                    // A corner passes if it lies in at least one of its part's areas.
                    for (const PixelRect& r : rects.at(g)) inside = inside || inRect(r, c.u, c.v);
                    EXPECT_TRUE(inside) << "uv " << c.u << "," << c.v << " outside its part";
                    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
                    minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
                    top = std::max(top, c.y);
                }
            groupTop[g] = top;
        }
        // Height 0 is the ground: the lowest corner may neither float above it nor sink below it
        // by more than the tolerance.
        EXPECT_NEAR(minY, 0.0f, 0.005f) << "paws should touch the ground";
        EXPECT_GT(maxY, 0.35f);
        EXPECT_LT(maxY, 0.75f);
        EXPECT_GT(maxZ - minZ, 0.4f);
        EXPECT_LT(maxZ - minZ, 1.0f);
        // How far the higher ear tip rises above the top of the head; ears at 0.62 on a head
        // ending at 0.5 give 0.12. The three groups were asserted to exist above, so the lookups
        // find real heights.
        earAboveHead[i] = std::max(groupTop["ear_l"], groupTop["ear_r"]) - groupTop["head"];
    }
    // Compares the whole text of the files over all 66 pairs, so a single differing number is
    // enough to tell two meshes apart.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_NE(texts[a], texts[b])
                << "cats " << a + 1 << " and " << b + 1 << " share a mesh";
    // The Scottish fold's ears lie flat; every other cat's stand up.
    for (const auto& [no, rise] : earAboveHead) {
        if (no == 10)
            EXPECT_LT(rise, 0.03f);
        else
            EXPECT_GT(rise, 0.05f) << no;
    }
}

}  // namespace
