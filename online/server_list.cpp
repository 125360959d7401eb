/*
 * Reads an address list all or nothing: one bad address or an empty list gives none, so a returned
 * list has a first server.
 */
#include "online/server_list.h"

#include "online/address_list.h"

namespace online {

std::optional<std::vector<ServerUrl>> serverList(std::string_view list) {
    std::vector<ServerUrl> servers;
    for (const std::string& address : addressList(list)) {
        auto url = ServerUrl::parse(address);
        if (!url) return std::nullopt;
        servers.push_back(*url);
    }
    if (servers.empty()) return std::nullopt;
    return servers;
}

}  // namespace online
