// Reachability: forced by the options and the script, else the back end's probe.
#include <gtest/gtest.h>

#include "engine/host/Host.h"

namespace {

using Engine::Host;
using Engine::NetworkReachability;

bool probeDown() {
    return false;
}
bool probeUp() {
    return true;
}

TEST(HostNetwork, TheForcedAnswerWinsOverTheBackEndsProbe) {
    struct Case {
        const char* name;
        // With no probe and nothing forced, the network counts as reachable.
        Host::NetworkProbe probe;
        int forced;  // -1 not forced, 0 offline, 1 online
        bool reachable;
    } cases[] = {
        {"no back end probe", nullptr, -1, true},
        {"probe: down", &probeDown, -1, false},
        {"probe: up", &probeUp, -1, true},
        {"forced offline over an up probe", &probeUp, 0, false},
        {"forced online over a down probe", &probeDown, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets both the probe and the forcing, so none depends on what the previous one
        // left.
        Host::SetNetworkProbe(c.probe);
        if (c.forced < 0)
            Host::ClearForcedNetwork();
        else
            Host::ForceOnline(c.forced == 1);
        // Only tells unreachable from the rest; the kind of connection is not checked.
        EXPECT_EQ(Host::InternetReachability() != NetworkReachability::NotReachable, c.reachable);
    }
    // Both settings belong to Host rather than to this test, so they are reset for whatever runs
    // next in the process.
    Host::SetNetworkProbe(nullptr);
    Host::ClearForcedNetwork();
}

}  // namespace
