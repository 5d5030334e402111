#pragma once
// The stand-by analytics client: drops events and answers reads from a local table of
// defaults. Not ready until its own Initialize, which the facade never calls.
#include <atomic>

#include "game/analytics/IFirebaseClientImpl.h"

namespace NativeSDK::FirebaseSDK::FirebaseClientImpl {

class FirebaseClientImplNull final : public IFirebaseClientImpl {
  public:
    // The installed runtime's. Main thread only.
    static FirebaseClientImplNull& Instance();

    bool IsReady() const override { return isReady.load(std::memory_order_acquire); }
    bool IsUpToDate() const override { return isUpToDate.load(std::memory_order_acquire); }
    void Initialize(const FirebaseClientConfig* config, bool isProductionBuild) override;
    void LogEventLevelStart(std::string_view) override {}
    void LogEventLevelEnd(std::string_view, std::string_view) override {}
    void LogEventPostScore(int64_t, int64_t, const std::optional<std::string>&) override {}
    void LogEventEarnVirtualCurrency(std::string_view, int64_t) override {}
    void LogEventSpendVirtualCurrency(std::string_view, std::string_view, int64_t) override {}
    void LogEventSelectContent(std::string_view, std::string_view) override {}
    void SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) override;
    // A key not in the table, or stored as another kind (logged as an error), reads as
    // 0, 0.0, the empty string or false.
    int64_t GetRemoteConfigValueAsLong(std::string_view key) override;
    double GetRemoteConfigValueAsDouble(std::string_view key) override;
    std::optional<std::string> GetRemoteConfigValueAsString(std::string_view key) override;
    bool GetRemoteConfigValueAsBoolean(std::string_view key) override;

  private:
    template <typename T>
    const T* stored(std::string_view key, const char* kind) const;

    std::atomic<bool> isReady{false};
    std::atomic<bool> isUpToDate{false};
    RemoteConfigDefaultMap remoteConfigDefaults;  // main thread only
};

}  // namespace NativeSDK::FirebaseSDK::FirebaseClientImpl
