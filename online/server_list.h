#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "online/ws_client.h"

namespace online {

// The servers of a list of ws:// addresses (see addressList); none when it is empty or any is not one.
std::optional<std::vector<ServerUrl>> serverList(std::string_view list);

}  // namespace online
