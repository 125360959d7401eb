#pragma once
#include <string>
#include <string_view>
#include <vector>

// The pure rules of the table.
namespace rules {

// 6 for a deck of fewer than 37 cards, else 2.
int minimalRank(int deckCardsCount);
// The rank a seat's top card needs so that a card of `rank` may go onto it.
int requiredRank(int rank, int deckCardsCount);
bool fits(int cardValue, int topValue, int deckCardsCount);
// The card values of a deck in their order before the shuffle.
std::vector<int> deckValues(int deckCardsCount);
// Stored choices as the table reads them: anything but 36 or 52 cards reads as 52, anything
// but 2 to 4 players as 4.
int readDeckSize(int stored);
int readPlayersNum(int stored);
// The text without its first n characters (UTF-8 code points, not bytes).
std::string dropCharacters(std::string_view utf8, int n);

}  // namespace rules
