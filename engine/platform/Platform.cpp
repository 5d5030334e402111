/*
 * Gives both the platform and the windowed back end the same default data folder lock, an
 * AdvisoryFolderLock owned by the caller.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/PlatformBackEnd.h"
#include "engine/prefs/AdvisoryFolderLock.h"

namespace Engine {

std::unique_ptr<DataFolderLock> Platform::MakeDataFolderLock() {
    return std::make_unique<AdvisoryFolderLock>();
}

std::unique_ptr<DataFolderLock> PlatformBackEnd::MakeDataFolderLock() {
    return std::make_unique<AdvisoryFolderLock>();
}

}  // namespace Engine
