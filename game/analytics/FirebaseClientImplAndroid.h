#pragma once
// The analytics client bound to the analytics and remote-configuration service. The
// service completes its dependency check and fetch on its own thread; the continuations
// set the two flags there (each changes once, false to true) and hand log lines and the
// failure handler to the main thread, which owns the log.
#include <atomic>
#include <memory>

#include "game/analytics/IFirebaseClientImpl.h"

namespace Analytics {
class LocalAnalytics;
}

namespace NativeSDK::FirebaseSDK {
class FirebaseClient;
}

namespace NativeSDK::FirebaseSDK::FirebaseClientImpl {

class FirebaseClientImplAndroid final : public IFirebaseClientImpl {
  public:
    // The continuations reach `service` through this object, never through the runtime.
    explicit FirebaseClientImplAndroid(Analytics::LocalAnalytics& service) : service(service) {}

    bool IsReady() const override { return isReady.load(std::memory_order_acquire); }
    bool IsUpToDate() const override { return isUpToDate.load(std::memory_order_acquire); }
    void Initialize(const FirebaseClientConfig* config, bool isProductionBuild) override;
    void LogEventLevelStart(std::string_view levelName) override;
    void LogEventLevelEnd(std::string_view levelName, std::string_view success) override;
    void LogEventPostScore(int64_t score, int64_t level,
                           const std::optional<std::string>& character) override;
    void LogEventEarnVirtualCurrency(std::string_view virtualCurrencyName, int64_t value) override;
    void LogEventSpendVirtualCurrency(std::string_view itemName,
                                      std::string_view virtualCurrencyName, int64_t value) override;
    void LogEventSelectContent(std::string_view contentType, std::string_view itemId) override;
    void SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) override;
    int64_t GetRemoteConfigValueAsLong(std::string_view key) override;
    double GetRemoteConfigValueAsDouble(std::string_view key) override;
    std::optional<std::string> GetRemoteConfigValueAsString(std::string_view key) override;
    bool GetRemoteConfigValueAsBoolean(std::string_view key) override;

  private:
    friend class NativeSDK::FirebaseSDK::FirebaseClient;
    using SharedConfig = std::shared_ptr<const FirebaseClientConfig>;

    void checkAndFixDependenciesAsync(SharedConfig config, bool isProductionBuild);
    void setupAnalytics(bool isProductionBuild);
    void fetchRemoteConfig(const SharedConfig& config, bool isProductionBuild);

    void postInfo(std::string text);
    void postFail(const SharedConfig& config, std::string message);

    Analytics::LocalAnalytics& service;
    std::atomic<bool> isReady{false};
    std::atomic<bool> isUpToDate{false};
};

}  // namespace NativeSDK::FirebaseSDK::FirebaseClientImpl
