/*
 * Forwards analytics and remote-configuration calls to whichever implementation is current,
 * logging them first except for the two readiness queries. Initialize starts a new service
 * implementation and wraps the caller's completion handler; when the wrapper fires on the
 * service's thread it puts that implementation in `impl`, and later calls reach it. Until then
 * preparedImpl installs the stand-by one on the first call that needs an implementation. Both
 * threads write `impl`, hence the atomic.
 */
#include "game/analytics/FirebaseClient.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/analytics/FirebaseClientImplAndroid.h"
#include "game/analytics/FirebaseClientImplNull.h"
#include "sdk/analytics/LocalAnalytics.h"

namespace NativeSDK::FirebaseSDK {

using FirebaseClientImpl::FirebaseClientImplAndroid;
using FirebaseClientImpl::FirebaseClientImplNull;

FirebaseClient& FirebaseClient::Instance() {
    return Engine::Runtime::Current().Get<FirebaseClient>();
}

FirebaseClient::FirebaseClient()
    : service(Analytics::LocalAnalytics::Current()), standBy(FirebaseClientImplNull::Instance()) {}

// No continuation may reach the implementations once they start to go.
FirebaseClient::~FirebaseClient() {
    // Members are destroyed after this body, so `created` is still intact while the service's
    // thread is being joined.
    service.Shutdown();
}

// Runs on each forwarded call, so the usual path is a single atomic load. The acquire pairs with
// the release store in Initialize: a caller that sees the service implementation also sees what
// the service's thread wrote before publishing it.
IFirebaseClientImpl& FirebaseClient::preparedImpl() const {
    IFirebaseClientImpl* current = impl.load(std::memory_order_acquire);
    if (current) return *current;
    IFirebaseClientImpl* fallback = &standBy;
    // Only an unset client takes the stand-by one; a service implementation that became
    // current meanwhile stays.
    if (impl.compare_exchange_strong(current, fallback, std::memory_order_acq_rel))
        return *fallback;
    // The failed exchange has loaded the winning pointer into `current`, so it is not null here.
    // This relies on the strong form, as a weak exchange may fail spuriously and leave it null.
    return *current;
}

// Before the switch this is the stand-by's answer, and merely asking installs the stand-by.
bool FirebaseClient::IsReady() const {
    return preparedImpl().IsReady();
}

bool FirebaseClient::IsUpToDate() const {
    return preparedImpl().IsUpToDate();
}

void FirebaseClient::Initialize(const FirebaseClientConfig* config, bool isProductionBuild) {
    Engine::Log::InfoF("FirebaseClient.Initialize({0}, {1})", config ? config->ToString() : "null",
                       BoolText(isProductionBuild));
    // The continuations run after this call returns, when the caller's config may be gone, so they
    // get a copy. A null config becomes an empty one, leaving an OnComplete to carry the switch.
    auto own = std::make_shared<FirebaseClientConfig>(config ? *config : FirebaseClientConfig{});
    auto before = std::move(own->OnComplete);
    // The caller's handler runs before the switch, so calls it makes through this client still go
    // to the previous implementation; `done` is the way to the new one.
    own->OnComplete = [this, before = std::move(before)](IFirebaseClientImpl& done) {
        if (before) before(done);
        impl.store(&done, std::memory_order_release);
    };
    createInstance(std::move(own), isProductionBuild);
}

void FirebaseClient::createInstance(std::shared_ptr<const FirebaseClientConfig> config,
                                    bool isProductionBuild) {
    // Stored before it is started, because its continuations hold a raw `this`. The vector keeps
    // pointers, so growth on a later Initialize does not move the object.
    created.push_back(std::make_unique<FirebaseClientImplAndroid>(service));
    created.back()->checkAndFixDependenciesAsync(std::move(config), isProductionBuild);
}

void FirebaseClient::LogEventLevelStart(std::string_view levelName) {
    Engine::Log::InfoF("FirebaseClient.LogEventLevelStart({0})", levelName);
    preparedImpl().LogEventLevelStart(levelName);
}

void FirebaseClient::LogEventLevelEnd(std::string_view levelName, std::string_view success) {
    Engine::Log::InfoF("FirebaseClient.LogEventLevelEnd({0}, {1})", levelName, success);
    preparedImpl().LogEventLevelEnd(levelName, success);
}

void FirebaseClient::LogEventPostScore(int64_t score, int64_t level,
                                       const std::optional<std::string>& character) {
    Engine::Log::InfoF("FirebaseClient.LogEventPostScore({0}, {1}, {2})", score, level,
                       character.value_or(""));
    preparedImpl().LogEventPostScore(score, level, character);
}

void FirebaseClient::LogEventEarnVirtualCurrency(std::string_view virtualCurrencyName,
                                                 int64_t value) {
    Engine::Log::InfoF("FirebaseClient.LogEventEarnVirtualCurrency({0}, {1})", virtualCurrencyName,
                       value);
    preparedImpl().LogEventEarnVirtualCurrency(virtualCurrencyName, value);
}

void FirebaseClient::LogEventSpendVirtualCurrency(std::string_view itemName,
                                                  std::string_view virtualCurrencyName,
                                                  int64_t value) {
    Engine::Log::InfoF("FirebaseClient.LogEventSpendVirtualCurrency({0}, {1}, {2})", itemName,
                       virtualCurrencyName, value);
    preparedImpl().LogEventSpendVirtualCurrency(itemName, virtualCurrencyName, value);
}

void FirebaseClient::LogEventSelectContent(std::string_view contentType, std::string_view itemId) {
    Engine::Log::InfoF("FirebaseClient.LogEventSelectContent({0}, {1})", contentType, itemId);
    preparedImpl().LogEventSelectContent(contentType, itemId);
}

// Defaults go to the implementation current now and are not carried over at the switch; those
// needed before the service's first fetch belong in Initialize's config.
void FirebaseClient::SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) {
    Engine::Log::InfoF("FirebaseClient.SetRemoteConfigDefaults({0})",
                       RemoteConfigDefaultsToString(defaults));
    preparedImpl().SetRemoteConfigDefaults(defaults);
}

// The source of the answer changes at the switch, from the stand-by's local table to the service's
// remote configuration.
int64_t FirebaseClient::GetRemoteConfigValueAsLong(std::string_view key) {
    Engine::Log::InfoF("FirebaseClient.GetRemoteConfigValueAsLong({0})", key);
    return preparedImpl().GetRemoteConfigValueAsLong(key);
}

double FirebaseClient::GetRemoteConfigValueAsDouble(std::string_view key) {
    Engine::Log::InfoF("FirebaseClient.GetRemoteConfigValueAsDouble({0})", key);
    return preparedImpl().GetRemoteConfigValueAsDouble(key);
}

std::optional<std::string> FirebaseClient::GetRemoteConfigValueAsString(std::string_view key) {
    Engine::Log::InfoF("FirebaseClient.GetRemoteConfigValueAsString({0})", key);
    return preparedImpl().GetRemoteConfigValueAsString(key);
}

bool FirebaseClient::GetRemoteConfigValueAsBoolean(std::string_view key) {
    Engine::Log::InfoF("FirebaseClient.GetRemoteConfigValueAsBoolean({0})", key);
    return preparedImpl().GetRemoteConfigValueAsBoolean(key);
}

}  // namespace NativeSDK::FirebaseSDK
