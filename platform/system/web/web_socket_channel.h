#pragma once
#include <memory>
#include <string>

#include "platform/system/message_channel.h"

namespace platform {

// The page's message channel: the browser's WebSocket, its events taken on the page's main loop,
// which each of them wakes (an idle page runs no frames of its own).
// None when the address is not ws:// or wss://, or the browser refuses it.
std::unique_ptr<MessageChannel> openWebSocketChannel(const std::string& url);

}  // namespace platform
