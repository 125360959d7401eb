#pragma once
#include <memory>
#include <string>

#include "platform/system/message_channel.h"

namespace online {

// The desktop's message channel: the WebSocket client on an I/O thread of its own; what arrives
// waits in a queue for the main thread to take. None when the address is not ws://HOST:PORT/PATH.
std::unique_ptr<platform::MessageChannel> openWsChannel(const std::string& url);

}  // namespace online
