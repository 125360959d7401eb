/*
 * Splits a text into items by finding the next non-separator, then the separator that ends the
 * item.
 */
#include "online/address_list.h"

namespace online {

std::vector<std::string> addressList(std::string_view list) {
    std::vector<std::string> out;
    constexpr std::string_view separators = ", \t\r\n";
    for (std::size_t at = 0; at < list.size();) {
        std::size_t begin = list.find_first_not_of(separators, at);
        // Only separators are left, as after the "a" of "a, ".
        if (begin == std::string_view::npos) break;
        std::size_t end = list.find_first_of(separators, begin);
        if (end == std::string_view::npos) end = list.size();
        out.emplace_back(list.substr(begin, end - begin));
        at = end;
    }
    return out;
}

}  // namespace online
