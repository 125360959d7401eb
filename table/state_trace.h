#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "table/model/moves.h"

class Game;

// What only the table on the screen knows: the clock, the card objects alive and the cards that
// bear the draggable marker.
struct ViewTrace {
    double t = 0;
    bool paused = false;
    int cardObjects = 0;
    std::vector<int> dragged;
};

// "stock", "center", "own1" ... "own4", "res1" ... "res4".
std::string pileName(model::Pile pile);

// The table as one compact JSON object (the text after "STATE " in a trace line): the model with
// the seats' names, the cards moved since the last line, and the view's members when given. With
// `stockCount` the stock is written as its count alone, as a player at the table sees it.
std::string stateJson(const model::Table& table, const std::vector<std::string>& names,
                      std::string_view event, int winner, const std::vector<model::Event>& moves,
                      const ViewTrace* view, bool stockCount = false);
// The same for the table on the screen.
std::string stateJson(const Game& game, std::string_view event, int winner,
                      const std::vector<model::Event>& moves);
