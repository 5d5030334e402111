/*
 * Fetches the runtime's shared do-nothing client, which AdjustClient uses until it is initialized.
 */
#include "game/analytics/AdjustClientImplNull.h"

#include "engine/core/Runtime.h"

namespace NativeSDK::AdjustSDK::AdjustClientImpl {

AdjustClientImplNull& AdjustClientImplNull::Instance() {
    return Engine::Runtime::Current().Get<AdjustClientImplNull>();
}

}  // namespace NativeSDK::AdjustSDK::AdjustClientImpl
