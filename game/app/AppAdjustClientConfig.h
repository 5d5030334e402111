#pragma once
// The attribution settings of the build: the client's start record plus the event
// tokens of the game's milestones.
#include <string>
#include <vector>

#include "game/analytics/AdjustClientConfig.h"

namespace AppNativeSDKClient {

struct AppAdjustClientConfig : NativeSDK::AdjustSDK::AdjustClientConfig {
    struct StageClearEvent {
        int Stage = 0;
        std::string EventToken;
    };

    std::vector<StageClearEvent> StageClearEventList;
    std::string AdImpressionEvent;
    std::string AdCompleteEvent;

    // Tokens masked.
    std::string ToString() const override;
};

}  // namespace AppNativeSDKClient
