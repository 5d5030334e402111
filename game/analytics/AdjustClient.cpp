/*
 * Logs each call with its token masked, then forwards it to the implementation `impl` points to.
 * Until Initialize binds the real one, preparedImpl supplies the null one, so earlier events are
 * dropped and not queued.
 */
#include "game/analytics/AdjustClient.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/analytics/AdjustClientImplAndroid.h"
#include "game/analytics/AdjustClientImplNull.h"
#include "game/app/MaskSecret.h"

namespace NativeSDK::AdjustSDK {

AdjustClient& AdjustClient::Instance() {
    return Engine::Runtime::Current().Get<AdjustClient>();
}

IAdjustClientImpl& AdjustClient::preparedImpl() {
    // The null implementation belongs to the runtime, which is why `impl` is a plain pointer
    // beside the owning `boundImpl`.
    if (!impl) impl = &AdjustClientImpl::AdjustClientImplNull::Instance();
    return *impl;
}

std::unique_ptr<IAdjustClientImpl> AdjustClient::createInstance() {
    return std::make_unique<AdjustClientImpl::AdjustClientImplAndroid>();
}

void AdjustClient::Initialize(const AdjustClientConfig* config, bool isProductionBuild) {
    Engine::Log::InfoF("AdjustClient.Initialize({0}, {1})", config ? config->ToString() : "null",
                       isProductionBuild ? "True" : "False");
    // A repeated call destroys the previous implementation here, so `impl` must be set again at
    // once. Binding happens even for a null config.
    boundImpl = createInstance();
    impl = boundImpl.get();
    impl->Initialize(config, isProductionBuild);
}

void AdjustClient::TrackEvent(const Attribution::AttributionEvent* adjustEvent) {
    Engine::Log::InfoF("AdjustClient.TrackEvent({0})",
                       adjustEvent ? "AdjustEvent(" + MaskSecret(adjustEvent->EventToken()) + ")"
                                   : std::string("null"));
    preparedImpl().TrackEvent(adjustEvent);
}

void AdjustClient::TrackEvent(std::string_view eventToken) {
    Engine::Log::InfoF("AdjustClient.TrackEvent({0})", MaskSecret(eventToken));
    preparedImpl().TrackEvent(eventToken);
}

}  // namespace NativeSDK::AdjustSDK
