#pragma once
// What every attribution client implementation offers.
#include <string_view>

#include "game/analytics/AdjustClientConfig.h"
#include "sdk/attribution/AttributionTypes.h"

namespace NativeSDK::AdjustSDK {

class IAdjustClientImpl {
  public:
    virtual ~IAdjustClientImpl() = default;
    virtual void Initialize(const AdjustClientConfig* config, bool isProductionBuild) = 0;
    // `adjustEvent` may be absent.
    virtual void TrackEvent(const Attribution::AttributionEvent* adjustEvent) = 0;
    // An empty token counts as absent.
    virtual void TrackEvent(std::string_view eventToken) = 0;
};

}  // namespace NativeSDK::AdjustSDK
