#pragma once
// The game's one gateway to the analytics and remote-configuration service: a
// process-wide facade over the current implementation. Calls go to the stand-by
// implementation until the service implementation reports that it is ready and up to
// date; that switch happens on the service's thread, so the current implementation is an
// atomic that changes once.
//
// One client per Engine::Runtime. It is made after the analytics service and the stand-by
// implementation it uses, so both outlive it; its destructor joins the service's thread
// before the implementations it made go.
#include <atomic>
#include <memory>
#include <vector>

#include "game/analytics/IFirebaseClientImpl.h"

namespace Analytics {
class LocalAnalytics;
}

namespace NativeSDK::FirebaseSDK {

namespace FirebaseClientImpl {
class FirebaseClientImplAndroid;
class FirebaseClientImplNull;
}  // namespace FirebaseClientImpl

class FirebaseClient final : public IFirebaseClientImpl {
  public:
    // The installed runtime's client. Main thread only.
    static FirebaseClient& Instance();

    FirebaseClient();
    FirebaseClient(const FirebaseClient&) = delete;
    FirebaseClient& operator=(const FirebaseClient&) = delete;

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
    IFirebaseClientImpl& preparedImpl() const;
    void createInstance(std::shared_ptr<const FirebaseClientConfig> config, bool isProductionBuild);

    Analytics::LocalAnalytics& service;
    FirebaseClientImpl::FirebaseClientImplNull& standBy;
    mutable std::atomic<IFirebaseClientImpl*> impl{nullptr};
    // Every service implementation made stays alive with the client: its continuations
    // may still be running.
    std::vector<std::unique_ptr<FirebaseClientImpl::FirebaseClientImplAndroid>> created;
};

}  // namespace NativeSDK::FirebaseSDK
