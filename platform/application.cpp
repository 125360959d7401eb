/*
 * Passes quit requests to the current engine and judges reachability from the machine's network
 * interfaces, unless an override is set.
 */
#include "platform/application.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/engine.h"

namespace platform {
namespace {
std::optional<NetworkReachability> gOverride;
}

void Application::Quit() { Engine::current().requestQuit(); }

void Application::overrideReachability(std::optional<NetworkReachability> value) { gOverride = value; }

NetworkReachability Application::internetReachability() {
    if (gOverride) return *gOverride;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    // One interface with an address, up, running and not loopback is enough; no host is contacted.
    // Entries may have a null address, hence the first test.
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace platform
