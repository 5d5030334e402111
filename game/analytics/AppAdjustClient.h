#pragma once
// The game's attribution vocabulary: milestones tracked by the event tokens the
// application configuration assigns to them. A milestone without a token is not tracked.
// Main thread.
namespace AppNativeSDKClient {

class AppAdjustClient {
  public:
    AppAdjustClient() = delete;

    // The token of the first listed entry for `stage`, on every clear of it.
    static void TrackStageClearEvent(int stage);
    static void TrackAdImpressionEvent();
    static void TrackAdCompleteEvent();
};

}  // namespace AppNativeSDKClient
