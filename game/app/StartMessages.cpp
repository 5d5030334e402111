#include "game/app/StartMessages.h"

#include <fmt/format.h>

StartMessage StartMessages::AlreadyRunning(std::string_view language,
                                           const std::filesystem::path& folder) {
    if (language == "ja")
        return {"catroad", fmt::format("catroad はすでにこのデータフォルダで起動しています: {}",
                                       folder.string())};
    return {"catroad",
            fmt::format("catroad is already running with this data folder: {}", folder.string())};
}
