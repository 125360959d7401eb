#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "table/card.h"

class Game;

// A card that changed piles, as the seats report it.
struct CardMove {
    int card = 0;
    const CardList* from = nullptr;
    const CardList* to = nullptr;
};

// "stock", "center", "own1" ... "own4", "res1" ... "res4"; "none" for no pile of this table.
std::string pileName(const Game& game, const CardList* pile);

// The table as one compact JSON object (the text after "STATE " in a trace line).
std::string stateJson(const Game& game, std::string_view event, int winner,
                      const std::vector<CardMove>& moves);
