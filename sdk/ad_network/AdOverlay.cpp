/*
 * Presents the ad on screen to the engine and passes the player's input back. It keeps no state of
 * its own: the calls read or drive LocalAdNetwork, so what is drawn follows the network's
 * countdown, reward and close rules.
 */
#include "sdk/ad_network/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sdk/ad_network/LocalAdNetwork.h"

namespace AdNetwork {

bool AdOverlay::Showing() const {
    return LocalAdNetwork::IsAdShowing();
}

void AdOverlay::Describe(Engine::OverlayView& view) const {
    const bool rewarded = LocalAdNetwork::ShowingFormat() == AdFormat::RewardedVideo;
    const float left = LocalAdNetwork::SecondsLeft();
    const auto& timings = LocalAdNetwork::Timings();
    const float total =
        static_cast<float>(rewarded ? timings.RewardedSeconds : timings.InterstitialSeconds);
    view.title = "SAMPLE AD";
    view.subtitle = rewarded ? "動画広告 · Video ad" : "広告 · Interstitial";
    view.badge = "広告 AD";
    // Share of the countdown that has run: with 5 of 20 seconds left the bar stands at 0.75. A
    // zero length counts as finished, which also avoids a division by zero.
    view.progress = total > 0 ? std::clamp(1.0f - left / total, 0.0f, 1.0f) : 1.0f;
    // Rounded up, so 0.2 seconds left still reads as 1 and 0 appears only once the time is up.
    const int secs = static_cast<int>(std::ceil(left));
    if (rewarded) {
        if (LocalAdNetwork::RewardGranted())
            std::snprintf(view.status, sizeof view.status, "報酬を獲得しました · Reward granted");
        else
            std::snprintf(view.status, sizeof view.status, "報酬まであと %d 秒 · Reward in %d s",
                          secs, secs);
    } else if (!LocalAdNetwork::CanClose()) {
        std::snprintf(view.status, sizeof view.status, "あと %d 秒で閉じられます · Close in %d s",
                      secs, secs);
    } else {
        std::snprintf(view.status, sizeof view.status, "広告を閉じる · Close the ad");
    }
    // A rewarded video may be left at any time (without its reward).
    view.closeActive = rewarded || LocalAdNetwork::CanClose();
    view.closeCountdown = secs;
}

void AdOverlay::Close() {
    LocalAdNetwork::Close();
}

void AdOverlay::Click() {
    LocalAdNetwork::Click();
}

void AdOverlay::Back() {
    // An interstitial ignores Back until its countdown is over.
    if (LocalAdNetwork::CanClose() || LocalAdNetwork::ShowingFormat() == AdFormat::RewardedVideo)
        LocalAdNetwork::Close();
}

void AdOverlay::SetInteractive(bool interactive) {
    LocalAdNetwork::SetInteractive(interactive);
}

}  // namespace AdNetwork
