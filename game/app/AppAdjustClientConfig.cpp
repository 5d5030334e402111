/*
 * Renders the attribution settings as one line of text, passing the app and event tokens through
 * MaskSecret.
 */
#include "game/app/AppAdjustClientConfig.h"

#include <fmt/format.h>

#include "game/app/MaskSecret.h"

namespace AppNativeSDKClient {

std::string AppAdjustClientConfig::ToString() const {
    std::string stages;
    for (const StageClearEvent& e : StageClearEventList) {
        // Separates entries after the first, so stages 3 and 7 read "3:…, 7:…" with masked tokens.
        if (!stages.empty()) stages += ", ";
        stages += fmt::format("{}:{}", e.Stage, MaskSecret(e.EventToken));
    }
    return fmt::format(
        "AppAdjustClientConfig(AppToken={}, LogLevel={}, StageClearEventList=[{}], "
        "AdImpressionEvent={}, AdCompleteEvent={})",
        MaskSecret(AppToken), Attribution::LogLevelName(LogLevel), stages,
        MaskSecret(AdImpressionEvent), MaskSecret(AdCompleteEvent));
}

}  // namespace AppNativeSDKClient
