#pragma once
#include <stdexcept>

#include "platform/random/random.h"
#include "table/model/bot_move.h"
#include "table/model/level.h"
#include "table/model/playout.h"

namespace model {

// Who plays a game by itself: the number of players, the computers' level and how often the
// automatic player at the human's seat misses a placement.
struct Autoplay {
    int players = 4;
    Level level = Level::Normal;
    double missRate = 0;
};

// Watches a game played on the model alone; each member may be left out of an observer's own.
struct GameObserver {
    // The deal has landed (the table is in its first state of play).
    void landed(const Table&, const Outcome&) {}
    // The turn has left `from` for the active seat.
    void passed(const Table&, int /*from*/) {}
    // `move` of the active seat was carried out, by the human's seat or a computer's.
    void played(const Table&, const Move&, const Outcome&, bool /*human*/) {}
    // The game is over: `winner` has won.
    void over(const Table&, int /*winner*/) {}
};

// One whole game on the model, from the deal to the verdict, without a scene or a clock: the
// computer seats play at their level and the human's seat by the automatic player. The generator
// makes every draw in the order the table on the screen makes them. Throws std::runtime_error when
// the game has not ended after `maxMoves` moves.
template <class Observer>
void autoplay(Table& table, platform::Rng& rng, const Autoplay& how, Observer& observer,
              long maxMoves = 10'000'000) {
    struct Seats {
        platform::Rng& rng;
        const Autoplay& how;
        Observer& observer;
        long movesLeft;

        Move human(const Table& t) {
            auto move = botMove(t, how.missRate, rng);
            if (!move) throw std::runtime_error("the automatic player found nothing to play");
            return *move;
        }
        int computer(const Table& t, int card) { return computerTarget(t, card, how.level, rng); }
        void passed(const Table& t, int from) { observer.passed(t, from); }
        bool played(const Table& t, const Move& move, const Outcome& out, bool human) {
            if (--movesLeft < 0) throw std::runtime_error("a game did not end");
            observer.played(t, move, out, human);
            return true;
        }
    } seats{rng, how, observer, maxMoves};

    table = deal(std::move(table), rng);
    Outcome landing = land(std::move(table), how.players);
    table = std::move(landing.table);
    observer.landed(table, landing);
    int w = playOut(table, seats, landing);
    table = declareWinner(std::move(table), w);
    observer.over(table, w);
}

}  // namespace model
