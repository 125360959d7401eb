/*
 * Holds one set of three texts, empty until set() replaces them together. The two getters return
 * references into it, so a later set() changes what they show; takeRoomCode() moves its text out
 * and leaves it empty.
 */
#include "platform/system/online_host.h"

#include <utility>

namespace platform {
namespace {

struct Named {
    std::string serverUrl, pageAddress, roomCode;
};

Named& named() {
    static Named theNamed;
    return theNamed;
}

}  // namespace

void OnlineHost::set(std::string serverUrl, std::string pageAddress, std::string roomCode) {
    named() = Named{std::move(serverUrl), std::move(pageAddress), std::move(roomCode)};
}

const std::string& OnlineHost::serverUrl() {
    return named().serverUrl;
}

const std::string& OnlineHost::pageAddress() {
    return named().pageAddress;
}

std::string OnlineHost::takeRoomCode() {
    return std::exchange(named().roomCode, {});
}

}  // namespace platform
