#include "platform/system/log.h"
#include "table/game.h"
#include "table/model/moves.h"
#include "table/model/rules.h"

using platform::log;

int Game::playersInPlay() const {
    int n = 0;
    for (int k = 1; k < model::kSeatCount; ++k) n += table_.seats[k].present;
    return n;
}

SavedGame Game::saved(int increment) const {
    SavedGame game;
    game.table = table_;
    // During a deal the number comes from dealPlayers_, which resume() sets again before dealing.
    game.players = table_.phase == model::Phase::Dealing ? dealPlayers_ : playersInPlay();
    game.increment = increment;
    return game;
}

void Game::keep(int increment) {
    if (!remote_) keeping_.keep(saved(increment));
}

bool Game::gameAtStake() const {
    return !remote_ && keeping_.atStake(table_.phase == model::Phase::Over);
}

// The table keeps its deck and players for the games that follow, as a table does.
void Game::resume(const SavedGame& game) {
    log("resume");
    dealPlayers_ = game.players;
    if (game.dealing()) {
        clearGame();
        table_ = game.table;
        model::seatPlayers(table_, dealPlayers_);
        showSeats();
        dealCards();
        raiseState("resume");
        return;
    }
    show(game.table);
    // The piles lie stacked as they did when the cards had landed on them.
    for (auto& [value, card] : cards_)
        if (card) card->tiltAsLanded();
    if (game.over()) {
        raiseState("resume");
        showResult(model::winner(table_));
        return;
    }
    table_.phase = model::Phase::NextTurn;
    raiseState("resume");
    startTurns(game.increment, NEXT_STEP_INTERVAL);
}
