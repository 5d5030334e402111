#pragma once
// The game's one gateway to the attribution service: a process-wide facade over the
// current implementation; the stand-by one until Initialize binds the service. Main thread.
// One per Engine::Runtime.
#include <memory>

#include "game/analytics/IAdjustClientImpl.h"

namespace NativeSDK::AdjustSDK {

class AdjustClient final : public IAdjustClientImpl {
  public:
    static AdjustClient& Instance();

    AdjustClient() = default;
    AdjustClient(const AdjustClient&) = delete;
    AdjustClient& operator=(const AdjustClient&) = delete;

    void Initialize(const AdjustClientConfig* config, bool isProductionBuild) override;
    void TrackEvent(const Attribution::AttributionEvent* adjustEvent) override;
    void TrackEvent(std::string_view eventToken) override;

  private:
    IAdjustClientImpl& preparedImpl();
    static std::unique_ptr<IAdjustClientImpl> createInstance();

    IAdjustClientImpl* impl = nullptr;
    std::unique_ptr<IAdjustClientImpl> boundImpl;
};

}  // namespace NativeSDK::AdjustSDK
