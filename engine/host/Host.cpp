/*
 * Answers questions about the device from settings in the current Runtime, falling back to a probe
 * or to the environment's locale where nothing was set. Network state is kept in atomics because
 * worker threads read it; language, country and the vibrator fields are plain members. A network
 * answer passes through three stages: a forced value or else the probe, then the mapping to a
 * reachability value, then the watcher if there is one.
 */
#include "engine/host/Host.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/host/HostState.h"

namespace Engine {
namespace {
using ForcedNetwork = HostState::ForcedNetwork;
HostState& state() {
    return Runtime::Current().Device();
}

bool probeOnline(const HostState& host) {
    // Loaded once into a local, so the pointer that is tested is also the one called, even if
    // another thread swaps it in between.
    const Host::NetworkProbe probe = host.networkProbe.load(std::memory_order_acquire);
    return probe ? probe() : true;
}

// "ja_JP.UTF-8" -> language "ja", country "JP".
std::string localeString() {
    // The first variable that is set and not empty wins, so LC_ALL hides the other two.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "";
}
}  // namespace

NetworkReachability Host::InternetReachability() {
    return InternetReachabilityOf(Runtime::Current());
}
NetworkReachability Host::InternetReachabilityOf(Runtime& runtime) {
    const HostState& host = runtime.Device();
    const ForcedNetwork forced = host.forcedNetwork.load(std::memory_order_acquire);
    bool online =
        forced == ForcedNetwork::Probe ? probeOnline(host) : forced == ForcedNetwork::Online;
    // Only a watcher can produce ReachableViaCarrier; the live answer is one of these two values.
    const NetworkReachability live =
        online ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
    Host::NetworkWatcher* watcher = host.networkWatcher.load(std::memory_order_acquire);
    // The watcher is asked about forced answers too, and what it returns replaces them.
    return watcher ? watcher->Answer(live) : live;
}
void Host::SetNetworkWatcher(NetworkWatcher* watcher) {
    state().networkWatcher.store(watcher, std::memory_order_release);
}
void Host::ForceOnline(bool online) {
    state().forcedNetwork.store(online ? ForcedNetwork::Online : ForcedNetwork::Offline,
                                std::memory_order_release);
}
void Host::ClearForcedNetwork() {
    state().forcedNetwork.store(ForcedNetwork::Probe, std::memory_order_release);
}
void Host::SetNetworkProbe(NetworkProbe probe) {
    state().networkProbe.store(probe, std::memory_order_release);
}

std::string Host::SystemLanguage() {
    // A language that was set is returned exactly as given, without the lower-casing applied
    // below.
    if (state().language) return *state().language;
    std::string loc = localeString();
    std::string lang;
    for (char c : loc) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The plain "C" and "POSIX" locales name no language: "C.UTF-8" stops at the dot, yields "c"
    // and so becomes "en".
    if (lang.empty() || lang == "c" || lang == "posix") return "en";
    return lang;
}
void Host::SetLanguage(std::string code) {
    state().language = std::move(code);
}

std::string Host::LocaleCountry() {
    if (state().country) return *state().country;
    std::string loc = localeString();
    size_t u = loc.find('_');
    if (u == std::string::npos) return "";
    std::string cc;
    // Collects letters after the underscore up to the first other character: "ja_JP.UTF-8" gives
    // "JP". A locale without an underscore has already returned "".
    for (size_t i = u + 1; i < loc.size() && std::isalpha(static_cast<unsigned char>(loc[i])); ++i)
        cc += static_cast<char>(std::toupper(static_cast<unsigned char>(loc[i])));
    return cc;
}
void Host::SetCountry(std::string code) {
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    state().country = std::move(code);
}

void Host::Vibrate(long ms) {
    // The trace gets the request whether or not a hook is set. HasVibrator is not consulted here.
    if (Trace::Enabled()) Trace::Emit("vibrate", {{"ms", ms}});
    if (state().vibrate) state().vibrate(ms);
}
void Host::SetVibrateHook(VibrateHook hook) {
    state().vibrate = std::move(hook);
}
bool Host::HasVibrator() {
    return state().hasVibrator;
}
void Host::SetHasVibrator(bool has) {
    state().hasVibrator = has;
}

}  // namespace Engine
