#include "config/kept_game.h"
#include "config/settings.h"
#include "config/statistics.h"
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
    game.players = table_.phase == model::Phase::Dealing ? dealPlayers_ : playersInPlay();
    game.increment = increment;
    return game;
}

void Game::keep(int increment) {
    KeptGame::write(saved(increment).json());
}

bool Game::gameAtStake() const {
    return table_.phase != model::Phase::Over && !KeptGame::keeping();
}

std::optional<SavedGame> Game::gameToResume() {
    KeptGame::Start start = KeptGame::start();
    if (!start.text) return std::nullopt;
    std::string why;
    std::optional<SavedGame> game = SavedGame::fromJson(*start.text, why);
    if (!game) {
        KeptGame::setAside(why);
        return std::nullopt;
    }
    if (start.givingUp) {
        if (game->underWay()) {
            log("a game under way is given up and counts as lost");
            Statistics::record(game->table.deck, game->players, false, Settings::load().computerLevel);
        }
        return std::nullopt;
    }
    return game;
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
