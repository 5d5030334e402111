/*
 * Gives AdjustClient a valid target before Initialize, so forwarding needs no null check. The
 * empty methods keep no state, so nothing is replayed later.
 */
#pragma once
// The stand-by attribution client: drops everything.
#include "game/analytics/IAdjustClientImpl.h"

namespace NativeSDK::AdjustSDK::AdjustClientImpl {

class AdjustClientImplNull final : public IAdjustClientImpl {
  public:
    static AdjustClientImplNull& Instance();

    void Initialize(const AdjustClientConfig*, bool) override {}
    void TrackEvent(const Attribution::AttributionEvent*) override {}
    void TrackEvent(std::string_view) override {}
};

}  // namespace NativeSDK::AdjustSDK::AdjustClientImpl
