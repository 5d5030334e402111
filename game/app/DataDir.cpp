/*
 * Resolves the data folder's path and then tries to create it; both outcomes return the same path,
 * and only a failure is logged.
 */
#include "game/app/DataDir.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/DataDirectory.h"

std::filesystem::path DataDir::Prepare(std::string_view optionDir) {
    std::filesystem::path dir = Engine::DataDirectory::Resolve(APP_NAME, optionDir);
    std::string error;
    if (!Engine::DataDirectory::Create(dir, error))
        Engine::Log::ErrorF("Cannot prepare the data folder ({}); progress will not be saved",
                            error);
    return dir;
}
