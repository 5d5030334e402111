/*
 * Creates the debug options' implementation on first use and keeps it in the current runtime,
 * where later calls find it.
 */
#include "game/app/DebugMenu/DebugOption.h"

#include "engine/core/Runtime.h"

#include "game/app/DebugMenu/DebugOptionImplNull.h"
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
#include "game/app/DebugMenu/DebugOptionImplDevelopment.h"
#endif

namespace GameScene::DebugMenu {
namespace {
// The implementation chosen for the runtime.
struct Chosen {
    std::unique_ptr<IDebugOptionImpl> instance;
};
}  // namespace

IDebugOptionImpl& DebugOption::Instance() {
    Chosen& chosen = Engine::Runtime::Current().Get<Chosen>();
    if (!chosen.instance) chosen.instance = createInstance();
    return *chosen.instance;
}

// Tests the same condition as the include above, and the two have to stay alike. Defining the
// macro as 0 also selects the null implementation.
std::unique_ptr<IDebugOptionImpl> DebugOption::createInstance() {
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
    return std::make_unique<DebugOptionImplDevelopment>();
#else
    return std::make_unique<DebugOptionImplNull>();
#endif
}

}  // namespace GameScene::DebugMenu
