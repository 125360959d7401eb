#include <algorithm>

#include "table/game.h"
#include "table/pile_count.h"

// What the human may do, as the table shows it.

// While he may act: a soft glow under each card he may pick up and, once he plays with the keys,
// the keyboard's focus around the pile of one of them.
void Game::showPickable() {
    bool may = humanMayAct();
    for (auto& [value, card] : cards_)
        if (card) card->showGlow(may && draggable(card.get()));
    if (marks_.hasFocus()) marks_.showFocus(keys_.focusPlace(may));
}

void Game::showCounts() {
    int stock = int(table_.stock.size());
    showPileCount(superDeck, table_.phase == model::Phase::Dealing ? std::min(hidedCards, stock) : stock);
    for (Player* p : players) {
        const model::Seat& seat = table_.seats[p->num];
        showPileCount(p->getDeck(), int(seat.own.size()));
        showPileCount(p->getDeck1(), int(seat.reserve.size()));
    }
}
