#include "table/game.h"

// What the human may do, as the table shows it.

// While he may act: a soft glow under each card he may pick up and, once he plays with the keys,
// the keyboard's focus around the pile of one of them.
void Game::showPickable() {
    bool may = humanMayAct();
    marks_.glow(cards_, may, draggable);
    if (marks_.hasFocus()) marks_.showFocus(keys_.focusPlace(may));
}

void Game::showCounts() {
    marks_.showCounts(table_, superDeck, players, hidedCards);
}
