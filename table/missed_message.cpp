#include "table/missed_message.h"

#include <algorithm>

#include "config/texts.h"
#include "platform/engine/markup.h"
#include "screens/win_box.h"

namespace {

int characters(std::string_view utf8) {
    return int(std::count_if(utf8.begin(), utf8.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string missedMoveText(const std::vector<int>& seats, const std::vector<std::string>& names) {
    if (seats.size() == 1 && seats[0] == 0) return formatWithName(Texts::get("table.missedCentre"), names[0]);
    const std::string separator = Texts::get("table.or");
    std::string tail;
    for (int seat : seats) tail += separator + "<color=red>" + names[seat] + "</color>";
    return formatWithName(Texts::get(seats.size() == 1 ? "table.missedOne" : "table.missedMany"),
                          dropCharacters(tail, characters(separator)));
}

std::string dropCharacters(std::string_view utf8, int n) {
    size_t i = 0;
    for (int dropped = 0; i < utf8.size() && dropped < n; ++dropped) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(utf8.substr(i));
}

float readingSeconds(std::string_view text) {
    // About fifteen characters a second, after a second to notice the message.
    return std::clamp(1.0f + characters(platform::stripMarkup(text)) / 15.0f, 2.5f, 6.0f);
}
