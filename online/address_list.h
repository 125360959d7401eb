#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "online/ws_client.h"

namespace online {

// The addresses of a list such as "ws://a:8787, ws://b:8787 ws://c:8787": split at commas and
// blanks, empty items dropped, in their order.
std::vector<std::string> addressList(std::string_view list);
// The servers of such a list of ws:// addresses; none when it is empty or any is not one.
std::optional<std::vector<ServerUrl>> serverList(std::string_view list);

}  // namespace online
