#include "config/texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/tween.h"
#include "platform/system/log.h"
#include "screens/win_box.h"
#include "table/game.h"
#include "table/model/rules.h"

using namespace platform;
using model::Step;

// The one routine of a game's turn loop: it carries out the model's steps, waits on the game clock
// and awaits the human's turns.
Routine Game::takeTurns(model::Turns turns) {
    const Clock& clock = Engine::current().gameClock;
    double stepTime = clock.time();
    int stepsAtOnce = 0;
    while (turns.next()) {
        if (clock.time() != stepTime) {
            stepTime = clock.time();
            stepsAtOnce = 0;
        } else if (++stepsAtOnce >= kStepsWithoutTime) {
            log("the turn loop took " + std::to_string(kStepsWithoutTime) +
                " steps while the game clock stood still; it stops");
            raiseState("stalled");
            co_return;
        }
        const Step& step = turns.step();
        switch (step.kind) {
            case Step::Kind::Begin:
                log("goNextPlayer increment:" + std::to_string(step.increment) +
                    " activePlayer:" + std::to_string(step.seat));
                stopHint();
                showPickable();
                break;
            case Step::Kind::Over:
                showGameOver(step.seat);
                break;
            case Step::Kind::Passed:
                players[step.seat]->Mark(MarkTypes::None);
                raiseState("step");
                break;
            case Step::Kind::Wait:
                co_await WaitSeconds{step.seconds};
                break;
            case Step::Kind::Shown:
                computersStep_ = table_.active != myPlayerNum;
                keepPace();
                lightning->setPosition(players[table_.active]->gameObject()->position());
                showActivePlayerName(table_.active);
                break;
            case Step::Kind::HumanTurn: {
                model::Move move;
                co_await humanTurn(move);
                turns.answer(move);
                break;
            }
            case Step::Kind::Played:
                present(step);
                keep(step.outcome->next == model::Next::NextSeat ? 1 : 0);
                break;
            case Step::Kind::Revealed:
                bringToStockTop(step.card);
                cardObject(step.card)->gameObject()->SetActive(true);
                break;
            case Step::Kind::FacedUp:
                if (Card* card = cardObject(step.card); !card->isOpened) card->Flip(true);
                break;
        }
    }
}

// The human's turn: his cards are prepared, and it ends when his move comes.
Routine Game::humanTurn(model::Move& move) {
    prepareCardsToHumanPlayer();
    co_await humanMoved_;
    move = humanMove_;
}

void Game::withdrawHumanTurn() {
    if (!humanMoved_.awaited()) return;
    if (obj) putBack();
    humanMove_ = model::Move::place(0, 0);
    humanMoved_.fire();
}

void Game::playHumanMove(const model::Move& move) {
    // A move that comes while no human turn is waiting is dropped. The move is stored before
    // fire(), because humanTurn() reads it once it wakes.
    if (!humanMoved_.awaited()) return;
    humanMove_ = move;
    humanMoved_.fire();
}

void Game::showActivePlayerName(int active) {
    players[active]->Mark(MarkTypes::Active);
    shownSeat_ = active;
    showTurnLine();
}

void Game::showTurnLine() {
    if (shownSeat_ < 0) return;
    curPlayerName->text = shownSeat_ == myPlayerNum
                              ? Texts::get("table.yourTurn")
                              : formatWithName(Texts::get("table.turnOf"), players[shownSeat_]->playerName);
}

void Game::showLevelMark() {
    platform::GameObject* mark = curPlayerName->gameObject()->Find("levelMark");
    if (!mark) return;
    std::string level = Texts::get(std::string("level.") + model::levelName(computerLevel_));
    // The server's computers play at a level of its own.
    mark->GetComponent<Text>()->text = remote_ ? "" : formatWithName(Texts::get("table.levelMark"), level);
}

// The draggable marker goes on the cards the model lets the human pick up, and on no other: the one
// place that puts it on.
void Game::prepareCardsToHumanPlayer() {
    for (auto& [value, card] : cards_)
        if (card && draggable(card.get())) card->setTagUntagged();
    if (isDeckEmpty()) players[table_.active]->showDeck1(true);
    // At a table a server runs, the drawn card once turned up is the one to play.
    int drawn = model::topOf(table_, model::drawPile(table_));
    bool drawnShows = remote_ && drawn && cardObject(drawn)->isOpened;
    for (int value : model::pickableCards(table_))
        if (value && (!drawnShows || value == drawn)) cardObject(value)->gameObject()->tag = DRAGGED_TAG;
    showRotateControl();
    startHintTimer();
    showPickable();
}

void Game::stopHint() {
    if (!helpRoutine) return;
    StopCoroutine(helpRoutine);
    helpRoutine = {};
}

// The hint keeps its rhythm across a pause, on the UI clock.
void Game::startHintTimer() {
    // Stopping first starts the idle time afresh and keeps a single timer running.
    stopHint();
    helpRoutine = StartCoroutine(hintTimer(), Engine::current().clock);
}

// One timer that shows the hand every 10 s of idleness until it is stopped; while paused only
// the showing is skipped.
Routine Game::hintTimer() {
    for (;;) {
        WaitSeconds idle{SHOW_HELP_INTERVAL};
        co_await idle;
        if (!paused()) showHelpHand();
    }
}

// The hand's swing and the glow's pulse are slow and small: a window draws them at a lower frame
// rate than a card's flight, which an idle table then costs little.
constexpr float kHintFrameRate = 24;

// The hand goes at once, wherever its swing was.
void Game::hideHelpHand() {
    for (const TweenPtr& tween : {handShow_, handSwing_})
        if (tween) tween->Kill(false);
    hand->GetComponent<Image>()->color.a = 0;
}

// The hand points at the pile to draw from and swings away from that pile's counter, which it
// never covers: its picture reaches out to the side away from the counter.
void Game::showHelpHand() {
    const TablePlaces& places = layout_.places();
    bool fromStock = !isDeckEmpty();
    Vec2 pile = fromStock ? places.stock : places.seats[myPlayerNum].reserve;
    Rect count = fromStock ? places.stockCount : places.seats[myPlayerNum].reserveCount;
    float away = centreOf(count).x > pile.x ? -1.0f : 1.0f;
    Vec3 at = !isDeckEmpty() ? superDeck->position() : players[myPlayerNum]->getDeck1()->position();
    hand->setPosition(at);
    hand->localScale.x = away;
    auto* image = hand->GetComponent<Image>();
    hideHelpHand();
    handShow_ = DOFade(image, 1, 0.3f);
    handShow_->SetFrameRate(kHintFrameRate);
    auto swing = Sequence();
    handSwing_ = swing;
    const Vec3 out{100 * away, -50, 0};
    const Vec3 back{-100 * away, 50, 0};
    swing->Append(DOLocalMoveBy(hand, out, 0.35f));
    swing->Append(DOLocalMoveBy(hand, back, 0.35f));
    swing->Append(DOLocalMoveBy(hand, out, 0.35f));
    swing->Append(DOLocalMoveBy(hand, back, 0.35f));
    swing->Append(DOFade(image, 0, 0.3f));
    swing->SetFrameRate(kHintFrameRate);
    if (int drawn = model::topOf(table_, model::drawPile(table_)))
        cardObject(drawn)->brightenGlow(1.7f, kHintFrameRate);
}
