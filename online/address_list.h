#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace online {

// The addresses of a list such as "ws://a:8787, ws://b:8787 ws://c:8787": split at commas and
// blanks, empty items dropped, in their order.
std::vector<std::string> addressList(std::string_view list);

}  // namespace online
