/*
 * Answers what the person may do at the table and closes a game with its result. The answers are
 * worked out on each call from the model, the pause, the held card and the card objects' tags.
 * showGameOver records the game and tells listeners, leaving the panel to showResult, which itself
 * records nothing.
 */
#include "table/game.h"

#include "config/config.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "screens/win_box.h"
#include "table/model/rules.h"

using namespace platform;

Game::Game() : myPlayerNum(Config::MY_PLAYER_NUM) {
    table_.human = myPlayerNum;
}

Card* Game::cardObject(int value) const {
    auto it = cards_.find(value);
    return it == cards_.end() ? nullptr : it->second.get();
}

bool Game::paused() const {
    return Engine::current().gameClock.paused();
}

bool Game::humanMayAct() const {
    return table_.phase == model::Phase::HumanPlays && !paused() && !obj;
}

bool Game::rotateOffered() const {
    return humanMayAct() && model::turnOverOffered(table_);
}

bool Game::draggable(const Card* card) {
    return card->gameObject()->tag == DRAGGED_TAG;
}

std::vector<int> Game::pickableCards() const {
    std::vector<int> cards;
    // A value of 0 stands for no card and is passed over; the others must also carry the draggable
    // marker.
    for (int value : model::pickableCards(table_))
        if (value && mayPickUp(value)) cards.push_back(value);
    return cards;
}

bool Game::mayPickUp(int value) const {
    Card* card = cardObject(value);
    return card && draggable(card);
}

bool Game::settled() const {
    for (const auto& [value, card] : cards_)
        if (card && (card->isFlying() || card->getIsBusy())) return false;
    return true;
}

std::vector<std::string> Game::seatNames() const {
    std::vector<std::string> names;
    for (const Player* p : players) names.push_back(p->playerName);
    return names;
}

void Game::showGameOver(int winner) {
    log("Win palyer " + players[winner]->playerName);
    showResult(winner);
    playSound(winner == myPlayerNum ? "sfx_win" : "sfx_fail");
    if (remote_)
        keeping_.countOnline(saved(0), winner == myPlayerNum);
    else
        keeping_.finish(saved(0), winner == myPlayerNum, computerLevel_);
    // Raised last, so listeners find the result shown and the game recorded.
    raiseState("gameover", winner);
}

void Game::showResult(int winner) {
    stopHint();  // no hint while the game is over
    hideHelpHand();
    std::vector<ResultRow> rows;
    // Seat 0 gets no row and absent seats are skipped: with only 1 and 2 present and 2 the winner,
    // there are two rows, the second marked.
    for (int k = 1; k < model::kSeatCount; ++k)
        if (table_.seats[k].present)
            rows.push_back({players[k]->playerName, table_.seats[k].wins, k == winner});
    winBox->showRecordTable(rows, winner == myPlayerNum);
}
