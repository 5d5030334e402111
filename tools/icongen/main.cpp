// catroad-icongen: writes the application icon in the usual sizes as
// DIR/<N>x<N>/apps/NAME.png, the layout of the hicolor icon theme.
// Usage: catroad-icongen --out DIR --name NAME
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/icongen/IconPainter.h"

int main(int argc, char** argv) {
    std::string out, name;
    // Reads options in pairs. The bound i + 1 < argc guarantees that a value follows, so a lone
    // last argument is left unread.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        if (a == "--out") {
            out = argv[i + 1];
        } else if (a == "--name") {
            name = argv[i + 1];
        } else {
            // An empty out makes the check below print the usage text.
            out.clear();
            break;
        }
    }
    // The program name counts in argc, so whole pairs make it odd: five for both options, four
    // when the last value is missing.
    if (out.empty() || name.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: catroad-icongen --out DIR --name NAME\n");
        return 2;
    }
    for (int size : IconGen::ICON_SIZES) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(out) / dims / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::filesystem::path file = dir / (name + ".png");
        // A folder error skips the painting. The first failure ends the run, and icons already
        // written stay in place.
        if (ec || !IconGen::PaintIcon(size).SavePng(file.string())) {
            std::fprintf(stderr, "catroad-icongen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
