/*
 * Finds the seats whose top card a given card fits, moves cards between piles and penalises a
 * missed placement. The seat to move is players[activePlayer], and each move takes the card out of
 * its old pile before another seat takes it. Turning the pile over ties these together: check for
 * missed seats, message, penalty, then the turn.
 */
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "table/game.h"
#include "table/rules.h"

using namespace platform;

// A seat without a top card is no target.
bool Game::testSelectedPlayerForDropCard(Player* player, const Card* card) {
    Card* top = player->getDeckTopCard();
    return top && rules::fits(card->cardValue, top->cardValue, deckCardsCount);
}

int Game::getMinimalCardValue() const {
    return rules::minimalRank(deckCardsCount);
}

// Picks at random among the fitting seats. The result is true only if another seat took the card:
// with toSelfForNotFound the active player may get it and the result is still false.
bool Game::findCardTargets(Card* card, bool toSelfForNotFound) {
    if (!card) return false;
    std::vector<Player*> targets;
    for (Player* p : players)
        if (p->num != activePlayer && testSelectedPlayerForDropCard(p, card)) targets.push_back(p);
    bool placed = false;
    if (!targets.empty()) {
        int index = Random::Range(0, static_cast<int>(targets.size()));
        // The old pile is found through card->cards, so the card must leave it before takeCard().
        removeCardFromDeck(card);
        targets[index]->takeCard(card);
        placed = true;
    }
    if (toSelfForNotFound && !placed) {
        removeCardFromDeck(card);
        players[activePlayer]->takeCard(card);
    }
    return placed;
}

std::vector<Player*> Game::availableTakeCardOtherPlayers(bool checkSecondCard) {
    std::vector<Player*> list;
    const CardList& own = players[activePlayer]->cards;
    size_t n = own.size();
    if (n == 0) return list;
    std::vector<Card*> candidates{own[0]};
    if (n >= 2 && checkSecondCard) candidates.push_back(own[1]);
    for (Card* candidate : candidates)
        for (size_t k = 0; k < players.size(); ++k)
            if (static_cast<int>(k) != activePlayer && testSelectedPlayerForDropCard(players[k], candidate))
                list.push_back(players[k]);
    // Reversed order: if seats 1 and 3 fit the first card and seat 2 the second, the result is 2,
    // 3, 1. A seat that fits both cards is listed twice.
    return {list.rbegin(), list.rend()};
}

void Game::removeCardFromDeck(Card* card) {
    CardList* list = card->cards;
    if (!list) return;
    std::erase(*list, card);
    // With five cards left, index 2 is switched on, the third from the end; with three or fewer,
    // all are.
    if (list->size() >= 4)
        (*list)[list->size() - 3]->gameObject()->SetActive(true);
    else
        for (Card* c : *list) c->gameObject()->SetActive(true);
}

void Game::sendCardsToDrowsel(Player* drowsel) {
    playSound("snd_running_out");
    // Starts at 1, so seat 0 hands over nothing; with four entries in players, a drowsel at seat 1
    // gets at most two cards.
    for (size_t k = 1; k < players.size(); ++k) {
        Player* giver = players[k];
        if (giver == drowsel) continue;
        Card* top = giver->getDeckTopCard();
        if (!top) continue;
        top->setTagUntagged();
        removeCardFromDeck(top);
        drowsel->takeCard(top);
    }
}

std::string Game::missedMoveText(const std::vector<Player*>& list) {
    const std::string head = "Можно было положить карту ";
    if (list.size() == 1 && list[0]->num == 0) return head + "в " + list[0]->playerName;
    std::string tail;
    for (Player* p : list) tail += " или <color=red>" + p->playerName + "</color>";
    // Dropping four characters removes the first " или" but keeps the space after it, which
    // separates the name from the word before.
    return head + (list.size() == 1 ? "игроку" : "игрокам") + rules::dropCharacters(tail, 4);
}

void Game::showMessageBox(const std::vector<Player*>& list) {
    msgBox->SetAsLastSibling();
    msgBox->Find("message")->GetComponent<Text>()->text = missedMoveText(list);
    if (msgSeq) msgSeq->Kill(false);
    auto* group = msgBox->GetComponent<CanvasGroup>();
    msgSeq = Sequence();
    msgSeq->Append(DOFade(group, 1, 0.3f));
    msgSeq->AppendInterval(2.5f);
    msgSeq->Append(DOFade(group, 0, 0.3f));
}

void Game::onRotatePlayerDeck() {
    log("onRotatePlayerDeck");
    if (!humanMayAct()) return;
    Player* seat = players[activePlayer];
    // Looked up before any card moves, since the penalty changes the top cards; false limits the
    // check to the first own card.
    auto missed = availableTakeCardOtherPlayers(false);
    if (!missed.empty()) {
        showMessageBox(missed);
        sendCardsToDrowsel(seat);
    }
    if (isDeckEmpty() && !seat->cards.empty() && seat->cards1.empty()) seat->rotateDeck();
    raiseState("rotate");
    prepareCardsToHumanPlayer();
}
