/*
 * Builds the wording of the missed-move message and the time it stays up. The sentences come from
 * the text tables, and formatWithName fills in the names or counts. Lengths are counted in UTF-8
 * characters, because a Cyrillic letter takes two bytes.
 */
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

std::string missedMoveText(const std::vector<int>& seats, const std::vector<std::string>& names, int by) {
    const std::string who = by < 0 ? "table.missed" : "table.theirMissed";
    const std::string head = by < 0 ? "" : formatWithName(Texts::get("table.missedBy"), names[by]) + "\n";
    if (seats.size() == 1 && seats[0] == 0)
        return head + formatWithName(Texts::get(who + "Centre"), names[0]);
    const std::string separator = Texts::get("table.or");
    std::string tail;
    // The separator goes before each name, the first included, so the leading one is cut off again
    // below; it is measured in characters because that is what dropCharacters takes.
    for (int seat : seats) tail += separator + "<color=red>" + names[seat] + "</color>";
    return head + formatWithName(Texts::get(who + (seats.size() == 1 ? "One" : "Many")),
                                 dropCharacters(tail, characters(separator)));
}

std::string penaltyLine(int cards, bool computer) {
    return formatWithName(Texts::get(computer ? "table.theirHanded" : "table.handed"), cardCount(cards));
}

std::string cardCount(int n) {
    const char* form = "table.cards.many";
    if (Texts::language() == Language::Russian) {
        // The last digit chooses the Russian form, except from 11 to 14: 21 takes "one" and 22
        // "few", but 11 and 12 take "many".
        int tens = n % 100, units = n % 10;
        if (units == 1 && tens != 11)
            form = "table.cards.one";
        else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
            form = "table.cards.few";
    } else if (n == 1) {
        form = "table.cards.one";
    }
    return formatWithName(Texts::get(form), std::to_string(n));
}

std::string dropCharacters(std::string_view utf8, int n) {
    size_t i = 0;
    for (int dropped = 0; i < utf8.size() && dropped < n; ++dropped) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(utf8.substr(i));
}

// Thirty visible characters give 1 + 30 / 15 = 3 seconds; from 75 on the time stays at 6.
float readingSeconds(std::string_view text) {
    // About fifteen characters a second, after a second to notice the message.
    return std::clamp(1.0f + characters(platform::stripMarkup(text)) / 15.0f, 2.5f, 6.0f);
}
