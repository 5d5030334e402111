/*
 * Scans the system's interface list for a non-loopback entry that is up and running; a failed
 * query counts as none.
 */
#include "engine/platform/sdl/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace Engine {

bool AnyNetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!i->ifa_addr) continue;
        if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
            !(i->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

}  // namespace Engine
