#pragma once
#include <algorithm>
#include <string>

// The server's full STATE line with the stock as its count, as a seat's client writes it.
inline std::string stockAsCount(std::string line) {
    size_t at = line.find("\"cards\":[");
    size_t end = line.find(']', at);
    std::string cards = line.substr(at + 9, end - at - 9);
    int count = cards.empty() ? 0 : int(std::count(cards.begin(), cards.end(), ',')) + 1;
    return line.replace(at, end - at + 1, "\"cards\":" + std::to_string(count));
}
