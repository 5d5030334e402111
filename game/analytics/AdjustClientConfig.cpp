/*
 * Builds the log text for the configuration, passing the token through MaskSecret so that it is
 * not written out whole.
 */
#include "game/analytics/AdjustClientConfig.h"

#include <fmt/format.h>

#include "game/app/MaskSecret.h"

namespace NativeSDK::AdjustSDK {

std::string AdjustClientConfig::ToString() const {
    return fmt::format("AdjustClientConfig(AppToken={}, LogLevel={})", MaskSecret(AppToken),
                       Attribution::LogLevelName(LogLevel));
}

}  // namespace NativeSDK::AdjustSDK
