/*
 * Works out the table's rules on plain numbers and text, without any state: card ranks, deck
 * values, stored settings and shortened names.
 */
#include "table/rules.h"

namespace rules {

int minimalRank(int deckCardsCount) {
    return deckCardsCount < 37 ? 6 : 2;
}

int requiredRank(int rank, int deckCardsCount) {
    return rank > minimalRank(deckCardsCount) ? rank - 1 : 14;
}

bool fits(int cardValue, int topValue, int deckCardsCount) {
    return topValue % 100 == requiredRank(cardValue % 100, deckCardsCount);
}

std::vector<int> deckValues(int deckCardsCount) {
    std::vector<int> values;
    // With 36 cards the first suit runs from 106 to 114 and the second from 206; with 52 it starts
    // at 102.
    int base = deckCardsCount == 36 ? 106 : 102;
    for (int suit = 0; suit < 4; ++suit) {
        for (int j = 0; j < deckCardsCount / 4; ++j) values.push_back(base + j);
        base += 100;
    }
    return values;
}

int readDeckSize(int stored) {
    return stored == 36 || stored == 52 ? stored : 52;
}

int readPlayersNum(int stored) {
    return stored >= 2 && stored <= 4 ? stored : 4;
}

std::string dropCharacters(std::string_view utf8, int n) {
    size_t i = 0;
    for (int dropped = 0; i < utf8.size() && dropped < n; ++dropped) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return std::string(utf8.substr(i));
}

}  // namespace rules
