#pragma once
// What the attribution client is started with.
#include <string>

#include "sdk/attribution/AttributionTypes.h"

namespace NativeSDK::AdjustSDK {

struct AdjustClientConfig {
    AdjustClientConfig() = default;
    AdjustClientConfig(const AdjustClientConfig&) = default;
    AdjustClientConfig(AdjustClientConfig&&) = default;
    AdjustClientConfig& operator=(const AdjustClientConfig&) = default;
    AdjustClientConfig& operator=(AdjustClientConfig&&) = default;
    virtual ~AdjustClientConfig() = default;

    std::string AppToken;
    Attribution::LogLevel LogLevel = Attribution::LogLevel::Info;

    // Text form for the call log; the token is masked.
    virtual std::string ToString() const;
};

}  // namespace NativeSDK::AdjustSDK
