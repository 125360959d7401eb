#pragma once
#include <string>
#include <vector>

#include "table/model/table.h"

// The table in a few sentences, for a player who hears the screen rather than sees it: whose turn
// it is (or who has won), the top card and the card count of the centre and of every seat in play,
// and the stock's count, in the language of the text tables. `names` by seat number, the centre
// first; `winner`: the winning seat, 0 while the game goes on.
std::string tableDescription(const model::Table& table, const std::vector<std::string>& names, int winner);

// A card's rank as a player names it: "семёрка", "туз"; "seven", "ace" (suits do not count here).
std::string rankName(int card);
