#include "table/game.h"

#include "config/config.h"
#include "platform/log.h"
#include "screens/win_box.h"

using namespace platform;

Game::Game() : myPlayerNum(Config::MY_PLAYER_NUM) {}

bool Game::checkGameOver() {
    if (isGameOver) return true;
    if (!cards.empty()) return false;
    for (Player* p : players)
        if (p->enabled && p->getPlayerCardsCount() == 0) {
            showGameOver(p);
            return true;
        }
    return false;
}

void Game::showGameOver(Player* winner) {
    log("Win palyer " + winner->playerName);
    isLocked = true;
    winner->wins += 1;
    winBox->showRecordTable(players, winner->num);
    isGameOver = true;
    playSound(winner->num == myPlayerNum ? "sfx_win" : "sfx_fail");
    raiseState("gameover", winner->num);
}

std::vector<Card*> Game::allCards() const {
    std::vector<Card*> all(cards.begin(), cards.end());
    for (Player* p : players) {
        all.insert(all.end(), p->cards.begin(), p->cards.end());
        all.insert(all.end(), p->cards1.begin(), p->cards1.end());
    }
    return all;
}

bool Game::humanMayAct() const {
    return activePlayer == myPlayerNum && !isLocked && !isPaused && !isGameOver && !obj;
}

bool Game::rotateOffered() const {
    if (!humanMayAct() || !isDeckEmpty()) return false;
    const Player* me = players[myPlayerNum];
    return me->cards1.empty() && !me->cards.empty();
}
