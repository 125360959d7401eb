#pragma once
#include <optional>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct Application {
    static void Quit();
    // This desktop build: never a phone.
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
    // A network interface other than loopback is up: the local-area network.
    static NetworkReachability internetReachability();
    static void overrideReachability(std::optional<NetworkReachability> value);
};

}  // namespace platform
