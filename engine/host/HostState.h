#pragma once
// Internal to the engine: what the host answers, owned by the Runtime.
#include <atomic>
#include <optional>
#include <string>

#include "engine/host/Host.h"

namespace Engine {

struct HostState {
    enum class ForcedNetwork : int { Probe, Online, Offline };
    // Atomic: the services' own threads ask too.
    std::atomic<ForcedNetwork> forcedNetwork{ForcedNetwork::Probe};
    std::atomic<Host::NetworkProbe> networkProbe{nullptr};
    std::atomic<Host::NetworkWatcher*> networkWatcher{nullptr};
    std::optional<std::string> language;
    std::optional<std::string> country;
    Host::VibrateHook vibrate;
    bool hasVibrator = true;
};

}  // namespace Engine
