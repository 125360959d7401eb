#pragma once
#include <optional>

#include "table/model/level.h"
#include "table/saved_game.h"

// What the table keeps beyond the run: the game on it, handed to the kept-game file after every
// move, and the statistics of each game it ends. The kept game is read once, when the table starts,
// and handed over parsed.
class TableKeeping {
public:
    // Reads the game the table starts with; true when one comes back. A game the player gave up
    // under way counts as lost; a text that is no game is set aside.
    bool readKept();
    // The game read, once; the table takes it in its first frame, when every seat has started.
    std::optional<SavedGame> takeKept();
    void keep(const SavedGame& game);
    // The game has its winner: it is kept finished before it is counted, so that a run ended in
    // between leaves it finished and uncounted, never counted twice.
    void finish(const SavedGame& game, bool won, model::Level level);
    // A game at an online table has its winner: it is counted with the online games (it was never kept).
    void countOnline(const SavedGame& game, bool won);
    // Leaving now would lose a game under way (`over`: the game has ended): it cannot be kept (no
    // file, or writing it failed).
    bool atStake(bool over) const;

private:
    std::optional<SavedGame> kept_;
};
