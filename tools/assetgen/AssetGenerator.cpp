#include "tools/assetgen/AssetGenerator.h"

#include <fstream>
#include <system_error>

#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/SoundBank.h"
#include "tools/assetgen/WavFile.h"

namespace AssetGen {
namespace {
namespace fs = std::filesystem;

class Writer {
  public:
    Writer(std::filesystem::path root, GenerateResult& result) : root(std::move(root)), r(result) {}

    // Full path for a resource path plus extension; creates its folder.
    std::string Prepare(const std::string& rel) {
        std::filesystem::path p = root / rel;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) Fail("cannot create " + p.parent_path().string() + ": " + ec.message());
        return p.string();
    }
    void Done(const std::string& rel, bool written) {
        if (!written) {
            Fail("cannot write " + (root / rel).string());
            return;
        }
        r.files.push_back(rel);
    }
    void Fail(std::string msg) {
        r.ok = false;
        r.errors.push_back(std::move(msg));
    }

  private:
    std::filesystem::path root;
    GenerateResult& r;
};

void writeSounds(Writer& w, uint32_t seed) {
    for (const SoundClip& c : MakeSounds(seed)) {
        std::string rel = c.path + ".wav";
        w.Done(rel, WriteWav(w.Prepare(rel), c.samples, SAMPLE_RATE));
    }
}
}  // namespace

GenerateResult GenerateAll(const std::filesystem::path& outDir, uint32_t seed) {
    GenerateResult r;
    Writer w(outDir, r);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec || !fs::is_directory(outDir)) {
        w.Fail("cannot create " + outDir.string() + (ec ? ": " + ec.message() : ""));
        return r;
    }
    writeSounds(w, seed);
    if (!r.ok) return r;
    std::string manifest;
    for (const std::string& f : r.files) manifest += f + "\n";
    std::string rel(Catalog::MANIFEST);
    std::ofstream m(w.Prepare(rel), std::ios::binary);
    m << manifest;
    if (!m) w.Fail("cannot write " + (outDir / rel).string());
    return r;
}

}  // namespace AssetGen
