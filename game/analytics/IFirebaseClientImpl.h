#pragma once
// What every analytics client implementation offers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/analytics/FirebaseClientConfig.h"

namespace NativeSDK::FirebaseSDK {

class IFirebaseClientImpl {
  public:
    virtual ~IFirebaseClientImpl() = default;
    virtual bool IsReady() const = 0;
    virtual bool IsUpToDate() const = 0;
    // `config` may be absent.
    virtual void Initialize(const FirebaseClientConfig* config, bool isProductionBuild) = 0;
    virtual void LogEventLevelStart(std::string_view levelName) = 0;
    virtual void LogEventLevelEnd(std::string_view levelName, std::string_view success) = 0;
    // An absent character is sent as empty text.
    virtual void LogEventPostScore(int64_t score, int64_t level,
                                   const std::optional<std::string>& character) = 0;
    virtual void LogEventEarnVirtualCurrency(std::string_view virtualCurrencyName,
                                             int64_t value) = 0;
    virtual void LogEventSpendVirtualCurrency(std::string_view itemName,
                                              std::string_view virtualCurrencyName,
                                              int64_t value) = 0;
    virtual void LogEventSelectContent(std::string_view contentType, std::string_view itemId) = 0;
    // `defaults` may be absent.
    virtual void SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) = 0;
    virtual int64_t GetRemoteConfigValueAsLong(std::string_view key) = 0;
    virtual double GetRemoteConfigValueAsDouble(std::string_view key) = 0;
    // Absent only for a default stored as an absent string.
    virtual std::optional<std::string> GetRemoteConfigValueAsString(std::string_view key) = 0;
    virtual bool GetRemoteConfigValueAsBoolean(std::string_view key) = 0;
};

}  // namespace NativeSDK::FirebaseSDK
