#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "table/model/table.h"

// An unfinished game as it is kept between runs: the table and where its turn loop goes on. A
// game comes back at the start of a turn step: the one that passes the turn `increment` seats on
// from the active seat, the step that would have come next after the last move.
struct SavedGame {
    static constexpr int kVersion = 1;

    model::Table table;
    int players = 4;    // the seats in play; for a table still being dealt, the number it lands with
    int increment = 0;  // 0: the active seat's turn step again, 1: the next seat's
    friend bool operator==(const SavedGame&, const SavedGame&) = default;

    // Dealing (the deal starts again with the same stock), playing, or over (the result shows).
    bool dealing() const { return table.phase == model::Phase::Dealing; }
    bool over() const { return table.phase == model::Phase::Over; }
    bool underWay() const { return !dealing() && !over(); }

    // One JSON object: "version", "deck", "players", "active", "increment", "phase", "stock" and
    // "seats" (five objects with "own", "reserve", "present", "wins"), piles in the model's order.
    std::string json() const;
    // Nothing, and `why`, for a text that is not a whole game of a known version on a table a game
    // can reach: every card of the deck in exactly one pile, the seats in play those a deal of
    // `players` leaves (the human's among them), a centre pile that is never empty once dealt, an
    // active player seat, a finished game with its winner.
    static std::optional<SavedGame> fromJson(std::string_view text, std::string& why);
};
