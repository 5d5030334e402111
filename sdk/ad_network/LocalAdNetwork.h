#pragma once
// A local ad-mediation network that behaves like the real thing: initialisation completes
// later, requests load after a latency or fail with a readable error, shows run a countdown,
// and every outcome arrives as one of the sixteen events on the main thread at the start of
// a frame (never inside the call that caused it). All timing is on the real clock, because
// the game freezes its own clock while an ad is up.
//
// In a window the front end draws the ad panel from the Showing*/SecondsLeft/CanClose state
// and forwards the close button to Close(); headless runs leave SetInteractive(false) and
// the shown ad ends by itself as the mode says.
//
// The network's state (NetworkState) belongs to the installed Engine::Runtime: a fresh
// runtime, or one whose NetworkState was dropped, has a network that was never started, and
// work one network scheduled never reaches another.
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad_network/AdMode.h"
#include "sdk/ad_network/AdNetworkEvents.h"

namespace AdNetwork {

enum class AdFormat { Interstitial, RewardedVideo };

struct SdkConfiguration {
    std::string AdUnitId;  // any valid unit of the app; the network needs one to start
};

// Location sentinel of a rewarded-video request: no location given.
constexpr double NO_LOCATION = 99999.0;

struct RewardedVideoRequest {
    std::optional<std::string> Keywords;
    std::optional<std::string> UserDataKeywords;
    double Latitude = NO_LOCATION;
    double Longitude = NO_LOCATION;
    std::optional<std::string> CustomerId;
};

struct AdTimings {
    double InitSeconds = 0.3;             // initialisation to the initialised event
    double LoadSeconds = 0.5;             // request to loaded / failed
    double InterstitialSeconds = 3.0;     // an interstitial's countdown until it can be closed
    double RewardedSeconds = 5.0;         // a rewarded video's length; the reward comes at its end
    double CloseEarlySeconds = 1.0;       // "close-early": when the simulated user gives up
    double ExpirySeconds = 4.0 * 3600.0;  // a loaded ad left unshown this long has expired
};

// Label and amount the network pays for a watched rewarded video.
constexpr const char* REWARD_LABEL = "reward";
constexpr float REWARD_AMOUNT = 1.0f;

// The state of one network; owned by the runtime.
struct NetworkState;

class LocalAdNetwork {
  public:
    // --- SDK operations (main thread) ---
    static void InitializeSdk(const SdkConfiguration& config);
    static bool IsSdkInitialized();
    static void RegisterInterstitialAdUnits(const std::vector<std::string>& adUnitIds);
    static void RegisterRewardedVideoAdUnits(const std::vector<std::string>& adUnitIds);
    static void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords = "",
                                      const std::string& userDataKeywords = "");
    static void ShowInterstitialAd(const std::string& adUnitId);
    static void RequestRewardedVideo(const std::string& adUnitId,
                                     const RewardedVideoRequest& request = {});
    static void ShowRewardedVideo(const std::string& adUnitId,
                                  const std::optional<std::string>& customData = std::nullopt);
    static AdNetworkEvents& Events();
    // The events if this runtime's network exists, else none (for subscribers that leave
    // while their runtime tears down).
    static AdNetworkEvents* FindEvents();

    // --- behaviour ---
    static void SetMode(AdMode mode);
    static AdMode Mode();
    static void SetTimings(const AdTimings& timings);
    static const AdTimings& Timings();
    // True when a person is in front of a window: in "fill" a shown ad then waits for Close().
    static void SetInteractive(bool interactive);
    static bool Interactive();

    // --- the ad on screen, for the front end ---
    static bool IsAdShowing();
    static AdFormat ShowingFormat();
    static const std::string& ShowingAdUnitId();
    static float SecondsLeft();   // of the countdown; 0 once it has ended
    static bool CanClose();       // the close button works now
    static bool RewardGranted();  // the shown rewarded video has paid out
    // The close button. An interstitial closes once its countdown has ended; a rewarded video
    // can be closed at any time, and closing it before the end forfeits the reward.
    static void Close();
    // A tap on the ad itself.
    static void Click();
};

}  // namespace AdNetwork
