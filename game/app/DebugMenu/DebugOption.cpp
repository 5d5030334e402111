#include "game/app/DebugMenu/DebugOption.h"

#include "game/app/DebugMenu/DebugOptionImplNull.h"
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
#include "game/app/DebugMenu/DebugOptionImplDevelopment.h"
#endif

namespace GameScene::DebugMenu {

IDebugOptionImpl& DebugOption::Instance() {
    static const std::unique_ptr<IDebugOptionImpl> instance = createInstance();
    return *instance;
}

std::unique_ptr<IDebugOptionImpl> DebugOption::createInstance() {
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
    return std::make_unique<DebugOptionImplDevelopment>();
#else
    return std::make_unique<DebugOptionImplNull>();
#endif
}

}  // namespace GameScene::DebugMenu
