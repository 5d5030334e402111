// catroad-stagecheck [--complete] [--framing] PATH...
// Checks stage files (or every stage_csv_* file of a folder) and prints each problem as
// "file:line: error|style: message". With --complete, a folder must also hold a file for
// every stage id the game can draw. With --framing, each file's framing figures follow
// (camera rests out of shot, the tightest centre margin) and a total for all files.
// Exits 1 when anything is wrong, 2 on usage errors.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/play_field/StageCheck.h"
#include "game/play_field/StageDataManager.h"
#include "game/play_field/StageFraming.h"

namespace fs = std::filesystem;
using namespace GameScene;

namespace {

// Used both to pick files from a folder and to build the names --complete expects, so the two stay
// in step.
constexpr const char* PREFIX = "stage_csv_";

// Set while main reads the arguments, before any file is checked, so --framing works anywhere on
// the command line.
bool reportFraming = false;
// Gathers figures over all files: the rest counts add up, while the margin keeps the smallest
// value.
StageFraming::Figures framingTotal;

void addFraming(const fs::path& file, const std::string& text) {
    std::vector<BlockPutData> rows;
    std::vector<StageLayoutBlock> blocks;
    // A file whose rows do not parse prints no framing line and adds nothing to the total.
    if (!StageCheck::ParseRows(text, rows)) return;
    StageCheck::Layout(rows, blocks);
    const StageFraming::Figures f = StageFraming::Measure(blocks);
    // The margin is a fraction, so 0.125 prints as 12.5 %.
    std::printf("%s: framing: %d of %d rests out of shot, tightest centre margin %.1f %%\n",
                file.string().c_str(), f.restsOutOfShot, f.rests, f.tightestCentreMargin * 100);
    framingTotal.rests += f.rests;
    framingTotal.restsOutOfShot += f.restsOutOfShot;
    framingTotal.tightestCentreMargin =
        std::min(framingTotal.tightestCentreMargin, f.tightestCentreMargin);
}

// Returns true only when the file could be read and has no issues at all. Style issues count too,
// so they also lead to exit code 1.
bool checkFile(const fs::path& file) {
    // Binary mode hands the checker the bytes as stored, with no line-ending translation on
    // platforms that do it.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("%s: error: cannot read the file\n", file.string().c_str());
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::vector<StageIssue> issues = StageCheck::CheckText(ss.str());
    if (reportFraming) addFraming(file, ss.str());
    for (const StageIssue& i : issues) {
        const char* kind = i.lint ? "style" : "error";
        // An issue without a positive line number is printed against the file as a whole.
        if (i.line > 0)
            std::printf("%s:%d: %s: %s\n", file.string().c_str(), i.line, kind, i.message.c_str());
        else
            std::printf("%s: %s: %s\n", file.string().c_str(), kind, i.message.c_str());
    }
    return issues.empty();
}

// Adds to the caller's files count rather than resetting it, so the count runs on over several
// folders. Missing files reported under complete are not counted.
bool checkFolder(const fs::path& dir, bool complete, int& files) {
    bool ok = true;
    std::vector<fs::path> found;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the iterator equals the end, so the loop is
    // skipped and the error is reported below. Subfolders are not entered. Searching with rfind
    // from position 0 can match only at the start of the name.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string().rfind(PREFIX, 0) == 0)
            found.push_back(e.path());
    if (ec) {
        std::printf("%s: error: cannot list the folder\n", dir.string().c_str());
        return false;
    }
    // Directory order is unspecified, so sorting keeps the report the same between runs. Names
    // compare as text: stage_csv_10 comes before stage_csv_2.
    std::sort(found.begin(), found.end());
    for (const fs::path& f : found) {
        ++files;
        // The call stands before && so that every file is checked even after one has failed.
        ok = checkFile(f) && ok;
    }
    if (!complete) return ok;
    for (int lv = 0; lv < STAGE_LV_NUM; ++lv) {
        // Both ends of the range are included, as the <= below shows: 3 to 5 looks for three
        // files.
        int32_t first = 0, last = 0;
        StageDataManager::DrawableIds(static_cast<StageLv>(lv), first, last);
        for (int32_t id = first; id <= last; ++id) {
            fs::path want = dir / (PREFIX + std::to_string(id));
            // With ec passed, a failed lookup returns false instead of throwing, and so is
            // reported as missing.
            if (!fs::is_regular_file(want, ec)) {
                std::printf("%s: error: missing; the game can draw stage id %d (%s)\n",
                            want.string().c_str(), id, StageLvName(static_cast<StageLv>(lv)));
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool complete = false;
    std::vector<fs::path> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--complete")
            complete = true;
        else if (a == "--framing")
            reportFraming = true;
        else if (a == "-h" || a == "--help") {
            std::printf("usage: catroad-stagecheck [--complete] [--framing] FILE|FOLDER...\n");
            return 0;
        } else
            paths.emplace_back(a);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: catroad-stagecheck [--complete] [--framing] FILE|FOLDER...\n");
        return 2;
    }
    bool ok = true;
    int files = 0;
    for (const fs::path& p : paths) {
        std::error_code ec;
        // A path that does not exist is not a directory either, so it goes to checkFile, which
        // reports that it cannot be read. The complete flag has no effect on single files.
        if (fs::is_directory(p, ec)) {
            ok = checkFolder(p, complete, files) && ok;
        } else {
            // Counted before the check, so an unreadable file is still part of the total.
            ++files;
            ok = checkFile(p) && ok;
        }
    }
    if (reportFraming)
        std::printf("framing: %d of %d rests out of shot, tightest centre margin %.1f %%\n",
                    framingTotal.restsOutOfShot, framingTotal.rests,
                    framingTotal.tightestCentreMargin * 100);
    std::printf("%d stage file%s checked: %s\n", files, files == 1 ? "" : "s",
                ok ? "ok" : "problems found");
    return ok ? 0 : 1;
}
