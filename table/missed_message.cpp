/*
 * Builds the missed-move sentence, cutting the surplus joining word by characters, not bytes.
 */
#include "table/missed_message.h"

std::string missedMoveText(const std::vector<int>& seats, const std::vector<std::string>& names) {
    const std::string head = "Можно было положить карту ";
    if (seats.size() == 1 && seats[0] == 0) return head + "в " + names[0];
    std::string tail;
    for (int seat : seats) tail += " или <color=red>" + names[seat] + "</color>";
    // Every name brings its own " или " in front; dropping 4 characters (7 bytes) from the first
    // leaves one space after the word before it.
    return head + (seats.size() == 1 ? "игроку" : "игрокам") + dropCharacters(tail, 4);
}

std::string dropCharacters(std::string_view utf8, int n) {
    size_t i = 0;
    for (int dropped = 0; i < utf8.size() && dropped < n; ++dropped) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(utf8.substr(i));
}
