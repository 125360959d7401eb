/*
 * Stands between the table and what is stored on disk, passing games to KeptGame and results to
 * Statistics. A game read by readKept() waits in `kept_` until takeKept() hands it over.
 */
#include "table/table_keeping.h"

#include <string>
#include <utility>

#include "config/kept_game.h"
#include "config/settings.h"
#include "config/statistics.h"
#include "platform/system/log.h"

bool TableKeeping::readKept() {
    // Emptied first, so that each early return leaves no older game behind.
    kept_.reset();
    KeptGame::Start start = KeptGame::start();
    if (!start.text) return false;
    std::string why;
    std::optional<SavedGame> game = SavedGame::fromJson(*start.text, why);
    if (!game) {
        KeptGame::setAside(why);
        return false;
    }
    if (start.givingUp) {
        // Only a game under way counts as lost; one already finished is dropped without a second
        // count.
        if (game->underWay()) {
            platform::log("a game under way is given up and counts as lost");
            Statistics::record(game->table.deck, game->players, false, Settings::load().computerLevel);
        }
        return false;
    }
    kept_ = std::move(game);
    return true;
}

std::optional<SavedGame> TableKeeping::takeKept() {
    // The exchange empties the member; a moved-from optional would still claim to hold a game.
    return std::exchange(kept_, std::nullopt);
}

void TableKeeping::keep(const SavedGame& game) {
    KeptGame::write(game.json());
}

void TableKeeping::finish(const SavedGame& game, bool won, model::Level level) {
    keep(game);
    KeptGame::flush();
    Statistics::record(game.table.deck, game.players, won, level);
}

void TableKeeping::countOnline(const SavedGame& game, bool won) {
    Statistics::recordOnline(game.players, won);
}

bool TableKeeping::atStake(bool over) const {
    return !over && !KeptGame::keeping();
}
