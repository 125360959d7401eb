#include "platform/log.h"
#include "platform/tween.h"
#include "table/game.h"

using namespace platform;

namespace {

// Counts a turn step as under way for its whole life, however it ends.
class StepScope {
public:
    explicit StepScope(Game* game) : game_(game) { ++game->runningSteps; }
    ~StepScope() {
        if (game_) --game_->runningSteps;
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    Ref<Game> game_;
};

}  // namespace

Routine Game::goNextPlayer(int increment, float delay) {
    StepScope scope(this);
    log("goNextPlayer increment:" + std::to_string(increment) +
        " activePlayer:" + std::to_string(activePlayer));
    if (helpRoutine) {
        StopCoroutine(helpRoutine);
        helpRoutine = {};
    }
    if (checkGameOver()) co_return;
    players[activePlayer]->Mark(MarkTypes::None);
    activePlayer += increment;
    if (activePlayer > static_cast<int>(players.size()) - 1) activePlayer = 1;
    raiseState("step");
    if (!players[activePlayer]->enabled) {
        StartCoroutine(goNextPlayer(1, NEXT_STEP_INTERVAL));
        co_return;
    }
    isLocked = true;
    stepWaiting = true;
    WaitSeconds firstWait{delay};
    co_await firstWait;

    stepWaiting = false;
    if (!isPaused) isLocked = false;
    lightning->setPosition(players[activePlayer]->gameObject()->position());
    showActivePlayerName(activePlayer);
    WaitSeconds showWait{0.3};
    co_await showWait;

    if (activePlayer == myPlayerNum) {
        prepareCardsToHumanPlayer();
        co_return;
    }
    Player* seat = players[activePlayer];
    if (findCardTargets(seat->getDeckTopCard(), false)) {
        raiseState("computer");
        finishStep(0);
        co_return;
    }
    isRotated = false;
    CardList& list = getCurrentCards();
    if (list.empty()) {
        finishStep(1);
        co_return;
    }
    Ref<Card> card(list.back());
    card->gameObject()->SetActive(true);
    if (isRotated) {
        WaitSeconds rotateWait{1};
        co_await rotateWait;
    }

    if (!card) co_return;
    if (!card->isOpened) card->Flip(true);
    WaitSeconds flipWait{0.3};
    co_await flipWait;

    if (!card) co_return;
    bool placed = findCardTargets(card.get(), true);
    raiseState("computer");
    finishStep(placed ? 0 : 1);
}

void Game::finishStep(int increment) {
    pauseIncrement = increment;
    if (!isPaused) StartCoroutine(goNextPlayer(increment, NEXT_STEP_INTERVAL));
}

void Game::showActivePlayerName(int active) {
    players[active]->Mark(MarkTypes::Active);
    curPlayerName->text = active == myPlayerNum ? "Ваш ход!" : "Ходит игрок " + players[active]->playerName;
}

void Game::prepareCardsToHumanPlayer() {
    if (checkGameOver()) return;
    if (activePlayer != myPlayerNum) return;
    for (Card* c : allCards())
        if (c->gameObject()->tag == DRAGGED_TAG) c->setTagUntagged();
    players[myPlayerNum]->getDeckTopCard(DRAGGED_TAG);
    CardList* source = &cards;
    if (cards.empty()) {
        source = &players[activePlayer]->cards1;
        players[activePlayer]->showDeck1(true);
    }
    if (!source->empty()) source->back()->gameObject()->tag = DRAGGED_TAG;
    pauseIncrement = 0;
    startHintTimer();
}

void Game::startHintTimer() {
    if (helpRoutine) StopCoroutine(helpRoutine);
    helpRoutine = StartCoroutine(hintTimer());
}

CardList& Game::getCurrentCards() {
    if (!cards.empty()) return cards;
    Player* seat = players[activePlayer];
    if (!seat->cards1.empty()) return seat->cards1;
    CardList& reserve = seat->rotateDeck();
    isRotated = true;
    return reserve;
}

// One timer that shows the hand every 10 s of idleness until it is stopped; while paused only
// the showing is skipped.
Routine Game::hintTimer() {
    for (;;) {
        WaitSeconds idle{SHOW_HELP_INTERVAL};
        co_await idle;
        if (!isPaused) showHelpHand();
    }
}

void Game::showHelpHand() {
    hand->SetAsLastSibling();
    Vec3 at = !cards.empty() ? superDeck->position() : players[myPlayerNum]->getDeck1()->position();
    hand->setPosition(at);
    auto* image = hand->GetComponent<Image>();
    DOFade(image, 1, 0.3f);
    auto swing = Sequence();
    const Vec3 downLeft{-100, -50, 0};
    const Vec3 upRight{100, 50, 0};
    swing->Append(DOLocalMoveBy(hand, downLeft, 0.35f));
    swing->Append(DOLocalMoveBy(hand, upRight, 0.35f));
    swing->Append(DOLocalMoveBy(hand, downLeft, 0.35f));
    swing->Append(DOLocalMoveBy(hand, upRight, 0.35f));
    swing->Append(DOFade(image, 0, 0.3f));
}
