/*
 * Builds each folder path from its XDG variable, else HOME, else the current directory, reading
 * the environment anew on each call and creating nothing.
 */
#include "platform/system/user_folders.h"

#include <cstdlib>

namespace platform {
namespace {

// An XDG variable counts only when it names an absolute path.
std::string folder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    std::string base;
    // A relative value falls through: XDG_STATE_HOME=logs with HOME=/home/x gives
    // /home/x/.local/state/lomirka.
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + underHome;
    else
        base = ".";
    return base + "/lomirka";
}

}  // namespace

std::string configFolder() {
    return folder("XDG_CONFIG_HOME", "/.config");
}

std::string stateFolder() {
    return folder("XDG_STATE_HOME", "/.local/state");
}

std::string dataFolder() {
    return folder("XDG_DATA_HOME", "/.local/share");
}

}  // namespace platform
