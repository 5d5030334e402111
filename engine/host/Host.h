#pragma once
// What the game asks of the device: network, language, country, vibrator.
#include <functional>
#include <string>

namespace Engine {

class Runtime;

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class Host {
  public:
    static NetworkReachability InternetReachability();
    // The same answer from `runtime`'s host: for a worker thread, which takes its runtime
    // along when it starts instead of asking for the installed one.
    static NetworkReachability InternetReachabilityOf(Runtime& runtime);
    // Forces the answer (the --offline option, the script's "net" command) until cleared.
    // Any thread may ask.
    static void ForceOnline(bool online);
    static void ClearForcedNetwork();
    // Unforced, the answer is the back end's: the probe it installs (the desktop looks at
    // the machine's network interfaces). Without one the network counts as reachable.
    using NetworkProbe = bool (*)();
    static void SetNetworkProbe(NetworkProbe probe);
    // Sees every answer before it is given and may change it: the run recorder notes each
    // change, a replay answers what was recorded. Any thread. Null = none. Not owned.
    class NetworkWatcher {
      public:
        virtual ~NetworkWatcher() = default;
        virtual NetworkReachability Answer(NetworkReachability live) = 0;
    };
    static void SetNetworkWatcher(NetworkWatcher* watcher);

    // Two-letter lower-case language code, e.g. "ja", "en" (from --lang, LC_ALL, LANG).
    static std::string SystemLanguage();
    static void SetLanguage(std::string code);
    // Upper-case country code of the locale, e.g. "JP"; "" when unknown.
    static std::string LocaleCountry();
    static void SetCountry(std::string code);

    // Vibrator service: every request reaches the hook (the desktop rumbles where it can).
    using VibrateHook = std::function<void(long milliseconds)>;
    static void Vibrate(long milliseconds);
    static void SetVibrateHook(VibrateHook hook);
    static bool HasVibrator();
    static void SetHasVibrator(bool has);
};

}  // namespace Engine
