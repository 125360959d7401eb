/*
 * Passes the request to quit on to the engine and judges reachability from the state of the local
 * network, without contacting any host.
 */
#include "platform/engine/application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include "platform/engine/engine.h"

namespace platform {
namespace {
// Shared by the whole process; while it holds a value no real check is made, and an empty one
// brings the check back.
std::optional<NetworkReachability> gOverride;
}

// A page is left by the browser's own means; the game never ends it.
void Application::Quit() {
#ifndef __EMSCRIPTEN__
    Engine::current().requestQuit();
#endif
}

void Application::overrideReachability(std::optional<NetworkReachability> value) {
    gOverride = value;
}

NetworkReachability Application::internetReachability() {
    if (gOverride) return *gOverride;
#ifdef __EMSCRIPTEN__
    bool online = EM_ASM_INT({ return typeof navigator == = "undefined" || navigator.onLine ? 1 : 0; });
    return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    // A failed query counts as not reachable, and there is no list to free.
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    // One running interface with an address is enough; a machine with only loopback up is not
    // reachable.
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
            !(i->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#endif
}

}  // namespace platform
