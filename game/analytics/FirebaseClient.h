#pragma once
// The game's one gateway to the analytics and remote-configuration service: a
// process-wide facade over the current implementation. Calls go to the stand-by
// implementation until the service implementation reports that it is ready and up to
// date; that switch happens on the service's thread, so the current implementation is an
// atomic that changes once.
#include <atomic>
#include <memory>
#include <vector>

#include "game/analytics/IFirebaseClientImpl.h"

namespace NativeSDK::FirebaseSDK {

namespace FirebaseClientImpl {
class FirebaseClientImplAndroid;
}

class FirebaseClient final : public IFirebaseClientImpl {
  public:
    static FirebaseClient& Instance();
    // Back to unbound, as at process start (unit tests only). Stops the analytics
    // service's thread first, so no continuation reaches the old client.
    static void ResetInstance();

    bool IsReady() const override;
    bool IsUpToDate() const override;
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

    ~FirebaseClient() override;

  private:
    FirebaseClient() = default;
    IFirebaseClientImpl& preparedImpl() const;
    void createInstance(std::shared_ptr<const FirebaseClientConfig> config, bool isProductionBuild);

    mutable std::atomic<IFirebaseClientImpl*> impl{nullptr};
    // Every service implementation made stays alive with the client: its continuations
    // may still be running.
    std::vector<std::unique_ptr<FirebaseClientImpl::FirebaseClientImplAndroid>> created;

    // Never destroyed before exit: the service's thread may still complete into it.
    static FirebaseClient* instance;
};

}  // namespace NativeSDK::FirebaseSDK
