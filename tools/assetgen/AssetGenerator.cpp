/*
 * Paints, builds and saves each asset in turn, collecting the written paths and the errors in one
 * GenerateResult that the helpers share through Writer. GenerateAll reads the previous manifest
 * first, writes all groups, then removes files that are no longer made and stores the new manifest
 * last. An error in a group does not stop the others, but it does prevent the cleanup and the new
 * manifest. GenerateAppIcons uses the same seeds to repaint the cat and the road, and keeps no
 * manifest.
 */
#include "tools/assetgen/AssetGenerator.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "tools/assetgen/AppIcon.h"
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/CatLooks.h"
#include "tools/assetgen/CatMeshBuilder.h"
#include "tools/assetgen/CatSkinPainter.h"
#include "tools/assetgen/EffectTextures.h"
#include "tools/assetgen/FieldTextures.h"
#include "tools/assetgen/PropMeshes.h"
#include "tools/assetgen/SoundBank.h"
#include "tools/assetgen/UiTextures.h"
#include "tools/assetgen/WavFile.h"

namespace AssetGen {
namespace {
namespace fs = std::filesystem;

// Keeps only a reference to the result, which must outlive it. Each file goes through Prepare, the
// actual save and then Done, with the same relative path.
class Writer {
  public:
    Writer(std::filesystem::path root, GenerateResult& result) : root(std::move(root)), r(result) {}

    // Full path for a resource path plus extension; creates its folder.
    std::string Prepare(const std::string& rel) {
        std::filesystem::path p = root / rel;
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        // A failure is only recorded here and the path is returned anyway, so the save that
        // follows reports its own outcome through Done.
        if (ec) Fail("cannot create " + p.parent_path().string() + ": " + ec.message());
        return p.string();
    }
    void Done(const std::string& rel, bool written) {
        if (!written) {
            Fail("cannot write " + (root / rel).string());
            return;
        }
        // Only files that were really written get listed; GenerateAll builds the manifest and its
        // cleanup from this list.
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

// Every asset draws from its own seed, so adding one never changes the others.
uint32_t seedFor(uint32_t seed, std::string_view name) {
    // FNV-1a hash of the name, mixed into the run's seed. The cast to unsigned char gives the same
    // hash whether or not char is signed. Renaming an asset changes its seed and thus its random
    // details.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return seed ^ h;
}

void png(Writer& w, std::string_view path, const Canvas& img) {
    std::string rel = std::string(path) + ".png";
    // The inner calls run first: Prepare creates the folder, SavePng writes into it, and Done
    // records the result.
    w.Done(rel, img.SavePng(w.Prepare(rel)));
}

void obj(Writer& w, std::string_view path, const ObjMesh& m, const std::string& header) {
    std::string rel = std::string(path) + ".obj";
    w.Done(rel, m.Save(w.Prepare(rel), header));
}

void writeCats(Writer& w, uint32_t seed) {
    const auto& looks = CatLooks();
    for (int i = 0; i < Catalog::CAT_COUNT; ++i) {
        // CatLooks() must hold at least CAT_COUNT entries, as the index is not checked. Entry 0
        // becomes cat number 1.
        const CatLook& look = looks[static_cast<size_t>(i)];
        int no = i + 1;
        // The seed comes from the texture's path, which GenerateAppIcons repeats for cat 1 to get
        // the identical skin.
        Canvas skin = PaintCatSkin(look, seedFor(seed, Catalog::CatTexture(no)));
        png(w, Catalog::CatTexture(no), skin);
        png(w, Catalog::CatIcon(no), PaintCatIcon(look, skin));
        CatMesh mesh = BuildCatMesh(look.shape);
        // The header begins with a # comment line, and the pivots' text from the mesh builder
        // follows it.
        obj(w, Catalog::CatMesh(no), mesh.mesh,
            "# catroad cat " + std::to_string(no) + " (" + look.name + ")\n" + mesh.pivots);
    }
}

void writeField(Writer& w, uint32_t seed) {
    using namespace Catalog;
    png(w, BLOCK_GRAD_RIGHT, PaintBlockGradient(false, seedFor(seed, BLOCK_GRAD_RIGHT)));
    png(w, BLOCK_GRAD_LEFT, PaintBlockGradient(true, seedFor(seed, BLOCK_GRAD_LEFT)));
    png(w, POLE_TEXTURE, PaintPole());
    obj(w, POLE_MESH, BuildPoleMesh(), "# catroad pole\n");
    png(w, ROAD_TEXTURE, PaintRoad(seedFor(seed, ROAD_TEXTURE)));
    png(w, ROAD_GUIDE_TEXTURE, PaintRoadGuide());
    png(w, JUSTPOINT_NORMAL, PaintJustPoint(false));
    png(w, JUSTPOINT_BONUS, PaintJustPoint(true));
    png(w, COIN_STAR_TEXTURE, PaintCoinStar());
    obj(w, COIN_STAR_MESH, BuildCoinStarMesh(), "# catroad coin star\n");
    png(w, BLOCK_RAMP, PaintBlockRamp());
    png(w, BACKGROUND_RAMP, PaintBackgroundRamp());
    png(w, BG_GRADIENT, PaintSkyGradient());
    png(w, BG_PARTS_MIDDLE, PaintHills(false, seedFor(seed, BG_PARTS_MIDDLE)));
    png(w, BG_PARTS_TOP, PaintHills(true, seedFor(seed, BG_PARTS_TOP)));
}

void writeEffects(Writer& w) {
    using namespace Catalog;
    png(w, EFF_SOFT_DOT, PaintSoftDot());
    png(w, EFF_STAR, PaintEffectStar());
    png(w, EFF_SPARKLE, PaintSparkle());
    png(w, EFF_RING, PaintRing());
    png(w, EFF_STREAK, PaintStreak());
    png(w, EFF_FOOTPRINT, PaintFootprint());
    png(w, EFF_DRAGONFLY, PaintDragonfly());
    png(w, EFF_CONFETTI, PaintConfetti());
    png(w, EFF_SHADOW, PaintShadow());
}

void writeUi(Writer& w) {
    using namespace Catalog;
    png(w, UI_GAUGE_MASK, PaintMeterMask(GAUGE_MASK_EDGE));
    png(w, UI_PROGRESS_MASK, PaintMeterMask(PROGRESS_MASK_EDGE));
    png(w, UI_TUTORIAL_FINGER, PaintTutorialFinger());
}

void writeSounds(Writer& w, uint32_t seed) {
    for (const SoundClip& c : MakeSounds(seed)) {
        std::string rel = c.path + ".wav";
        w.Done(rel, WriteWav(w.Prepare(rel), c.samples, SAMPLE_RATE));
    }
}

// Files an earlier run listed in its manifest; only plain relative paths are trusted.
std::vector<std::string> previousFiles(const fs::path& outDir) {
    // Without a manifest, as on a first run, the list stays empty and nothing is removed later.
    std::vector<std::string> files;
    std::ifstream in(outDir / std::string(Catalog::MANIFEST));
    std::string line;
    while (std::getline(in, line)) {
        fs::path p(line);
        bool safe = !line.empty() && p.is_relative();
        // These lines name files to delete under the output folder, so an entry such as "a/../b"
        // is dropped for its "..", wherever in the path it stands.
        for (const fs::path& part : p) safe = safe && part != ".." && part != ".";
        if (safe) files.push_back(line);
    }
    return files;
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
    // Has to happen before the manifest is overwritten below, since the old list exists nowhere
    // else.
    std::vector<std::string> before = previousFiles(outDir);
    writeCats(w, seed);
    writeField(w, seed);
    writeEffects(w);
    writeUi(w);
    writeSounds(w, seed);
    // Leaving here keeps the old manifest, so a later run that succeeds still knows which old
    // files to remove. It also avoids deleting an asset merely because writing it failed this
    // time.
    if (!r.ok) return r;
    // Drop what an older version wrote and this one no longer makes, so a renamed
    // asset does not linger next to its new name.
    for (const std::string& old : before)
        if (std::find(r.files.begin(), r.files.end(), old) == r.files.end())
            fs::remove(outDir / old, ec);
    std::string manifest;
    for (const std::string& f : r.files) manifest += f + "\n";
    std::string rel(Catalog::MANIFEST);
    std::ofstream m(w.Prepare(rel), std::ios::binary);
    m << manifest;
    if (!m) w.Fail("cannot write " + (outDir / rel).string());
    return r;
}

GenerateResult GenerateAppIcons(const std::filesystem::path& outDir, uint32_t seed) {
    GenerateResult r;
    Writer w(outDir, r);
    // Same seed and same names as in GenerateAll, so both produce the same skin and road; both are
    // painted once and reused for each size.
    const Canvas skin = PaintCatSkin(CatLooks()[0], seedFor(seed, Catalog::CatTexture(1)));
    const Canvas road = PaintRoad(seedFor(seed, Catalog::ROAD_TEXTURE));
    for (int size : APP_ICON_SIZES) {
        std::string rel = "catroad-" + std::to_string(size) + ".png";
        w.Done(rel, PaintAppIcon(size, skin, road).SavePng(w.Prepare(rel)));
    }
    return r;
}

}  // namespace AssetGen
