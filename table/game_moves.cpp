/*
 * Shows on the table what the model has already done with a move. An outcome is walked event by
 * event, each card being flown, flipped or handed over, and after that the counts are refreshed
 * and the state is raised. Piles are read from table_ along the way, so it must hold the position
 * after the move before the events are presented.
 */
#include <algorithm>

#include "platform/engine/tween.h"
#include "platform/system/log.h"
#include "table/game.h"
#include "table/missed_message.h"

using platform::DOFade;
using platform::log;
using platform::Sequence;
using Event = model::Event;

void Game::present(const model::Step& played) {
    const model::Outcome& out = *played.outcome;
    presentEvents(out, played.human);
    bool turnOver = played.move.kind == model::Move::Kind::TurnOver;
    // A computer's turn-over raises no state; its other moves raise "computer".
    if (!played.human) {
        if (!turnOver) raiseState("computer");
        return;
    }
    if (out.next != model::Next::PlaysOn) players[table_.active]->showDeck1(false);
    raiseState(turnOver ? "rotate" : "human");
}

// Flies the cards as the model moved them. The human's placement takes the draggable marker off
// the card and the card it covers, a penalty off every card handed over.
void Game::presentEvents(const model::Outcome& out, bool human) {
    CardList turned;
    int turnedSeat = -1;
    for (const Event& e : out.events) {
        Card* card = e.card ? cardObject(e.card) : nullptr;
        switch (e.kind) {
            case Event::Kind::Opened:
                card->Flip(true);
                uncover(e.from);
                players[e.to.seat]->takeCard(card);
                break;
            case Event::Kind::Placed:
            case Event::Kind::Kept:
            case Event::Kind::PutBack:
                uncover(e.from);
                if (human && e.covered) cardObject(e.covered)->setTagUntagged();
                players[e.to.seat]->takeCard(card);
                if (human) card->setTagUntagged();
                break;
            case Event::Kind::Penalised:
                // The size of the penalty is the number of Handed events in the same outcome:
                // three of them give 3.
                showMessageBox(
                    out.missed,
                    int(std::count_if(out.events.begin(), out.events.end(),
                                      [](const Event& h) { return h.kind == Event::Kind::Handed; })),
                    e.to.seat == myPlayerNum ? -1 : e.to.seat);
                playSound("snd_running_out");
                break;
            case Event::Kind::Handed:
                card->setTagUntagged();
                uncover(e.from);
                players[e.to.seat]->takeCard(card);
                break;
            case Event::Kind::TurnedOver:
                // Turned cards are only gathered here, in event order, because rotateDeck takes
                // the whole pile in one call after the loop.
                turned.push_back(card);
                turnedSeat = e.to.seat;
                break;
        }
        if (card) OnCardMoved.raise(*this, e);
    }
    if (turnedSeat >= 0) players[turnedSeat]->rotateDeck(turned);
    showCounts();
}

// A card has left the pile: the pile shows its card at position size - 3, or all of its cards
// when fewer than four are left, so that the stock always shows its top three.
void Game::uncover(model::Pile pile) {
    // The list no longer has the card that left. With 10 cards remaining, index 7 is switched on;
    // with 3, the loop switches on all of them.
    const auto& list = model::cards(table_, pile);
    if (list.size() >= 4)
        cardObject(list[list.size() - 3])->gameObject()->SetActive(true);
    else
        for (int value : list) cardObject(value)->gameObject()->SetActive(true);
}

// by is the penalised seat, or -1 when that is the human; the penalty line is added only if cards
// were handed over.
void Game::showMessageBox(const std::vector<int>& seats, int handed, int by) {
    std::string text = missedMoveText(seats, seatNames(), by);
    if (handed > 0) text += "\n" + penaltyLine(handed, by >= 0);
    msgBox->Find("message")->GetComponent<platform::Text>()->text = text;
    // A sequence still running from an earlier message would go on fading the same group against
    // the new one.
    if (msgSeq) msgSeq->Kill(false);
    auto* group = msgBox->GetComponent<platform::CanvasGroup>();
    msgSeq = Sequence();
    msgSeq->Append(DOFade(group, 1, 0.3f));
    msgSeq->AppendInterval(readingSeconds(text));
    msgSeq->Append(DOFade(group, 0, 0.3f));
}

void Game::onRotatePlayerDeck() {
    log("onRotatePlayerDeck");
    if (!humanMayAct()) return;
    playHumanMove(model::Move::turnOver());
}
