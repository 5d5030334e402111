#pragma once
// The attribution client bound to the attribution service.
#include "game/analytics/IAdjustClientImpl.h"

namespace NativeSDK::AdjustSDK::AdjustClientImpl {

class AdjustClientImplAndroid final : public IAdjustClientImpl {
  public:
    void Initialize(const AdjustClientConfig* config, bool isProductionBuild) override;
    void TrackEvent(const Attribution::AttributionEvent* adjustEvent) override;
    void TrackEvent(std::string_view eventToken) override;
};

}  // namespace NativeSDK::AdjustSDK::AdjustClientImpl
