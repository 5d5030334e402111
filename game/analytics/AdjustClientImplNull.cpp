#include "game/analytics/AdjustClientImplNull.h"

namespace NativeSDK::AdjustSDK::AdjustClientImpl {

AdjustClientImplNull& AdjustClientImplNull::Instance() {
    static AdjustClientImplNull instance;
    return instance;
}

}  // namespace NativeSDK::AdjustSDK::AdjustClientImpl
