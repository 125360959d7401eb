/*
 * Runs a game as a coroutine that stops at every `co_yield` and goes on when its driver calls
 * `Turns::next`. The two meet in the promise: the loop leaves a `Step` there, and the driver
 * leaves the human's move before resuming. The table is changed in place between steps, so a
 * driver sees a move's result when it receives `Played`. `increment` carries the outcome of one
 * turn step into the next: 0 gives the same seat another step, 1 passes the turn on.
 */
#include "table/model/turns.h"

#include <utility>

#include "table/model/rules.h"

namespace model {
namespace {

Step make(Step::Kind kind) {
    Step s;
    s.kind = kind;
    return s;
}
Step begin(int increment, int seat) {
    Step s = make(Step::Kind::Begin);
    s.increment = increment;
    s.seat = seat;
    return s;
}
Step ofSeat(Step::Kind kind, int seat) {
    Step s = make(kind);
    s.seat = seat;
    return s;
}
Step wait(double seconds) {
    Step s = make(Step::Kind::Wait);
    s.seconds = seconds;
    return s;
}
Step ofCard(Step::Kind kind, int card) {
    Step s = make(kind);
    s.card = card;
    return s;
}
Step played(const Move& move, const Outcome& outcome, bool human) {
    Step s = make(Step::Kind::Played);
    s.move = move;
    s.outcome = &outcome;
    s.human = human;
    return s;
}

}  // namespace

Turns& Turns::operator=(Turns&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        // Emptying `other` leaves the frame with a single owner; otherwise both destructors would
        // destroy it.
        h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
}

Turns::~Turns() {
    // A finished coroutine stays suspended at its end, so its frame has to be destroyed here, as
    // does that of a game dropped midway.
    if (h_) h_.destroy();
}

bool Turns::next() {
    if (!h_ || h_.done()) return false;
    h_.resume();
    // An exception in the loop is kept in the promise and surfaces here, in the driver's call; the
    // loop has then ended, and later calls return false.
    if (auto error = h_.promise().error) std::rethrow_exception(error);
    return !h_.done();
}

Turns turnLoop(Table& t, platform::Rng& rng, int increment, double delay, Level level) {
    Outcome out;  // of the latest move; its storage serves every move of the game
    for (;;) {
        t.phase = Phase::NextTurn;
        co_yield begin(increment, t.active);
        if (int w = winner(t); w >= 0) {
            t = declareWinner(std::move(t), w);
            co_yield ofSeat(Step::Kind::Over, w);
            co_return;
        }
        int from = t.active;
        t.active = nextSeat(t.active, increment);
        co_yield ofSeat(Step::Kind::Passed, from);
        // The default for the paths below that continue without setting it. A 0 left standing at
        // an absent seat would keep the turn there forever.
        increment = 1;
        if (!t.activeSeat().present) {
            delay = kStepDelay;
            continue;
        }
        t.phase = Phase::Waiting;
        co_yield wait(delay);
        delay = kStepDelay;
        t.phase = Phase::Showing;
        co_yield make(Step::Kind::Shown);
        co_yield wait(kShowTime);

        if (t.active == t.human) {
            for (;;) {
                t.phase = Phase::HumanPlays;
                // Yields the promise's answer as it stands on resuming. It is not cleared between
                // turns, so the driver must answer each `HumanTurn` before calling `next`.
                Move move = co_yield make(Step::Kind::HumanTurn);
                if (!legal(t, move)) continue;
                apply(t, move, out);
                co_yield played(move, out, true);
                if (out.next == Next::PlaysOn) {
                    if (int w = winner(t); w >= 0) {
                        t = declareWinner(std::move(t), w);
                        co_yield ofSeat(Step::Kind::Over, w);
                        co_return;
                    }
                    continue;
                }
                increment = out.next == Next::NextSeat ? 1 : 0;
                break;
            }
            continue;
        }

        t.phase = Phase::ComputerPlays;
        if (int top = t.activeSeat().top()) {
            if (int to = computerTarget(t, top, level, rng); to >= 0) {
                Move move = Move::place(top, to);
                apply(t, move, out);
                co_yield played(move, out, false);
                // The same seat comes round again through the top of the loop, so the verdict is
                // checked before it plays its next card.
                increment = 0;
                continue;
            }
        }
        // Noted before the move, since turning the pile over fills the reserve and the longer wait
        // below still needs to know.
        bool turned = t.stock.empty() && t.activeSeat().reserve.empty();
        if (turned) {
            apply(t, Move::turnOver(), out);
            co_yield played(Move::turnOver(), out, false);
        }
        int card = topOf(t, drawPile(t));
        if (!card) continue;
        co_yield ofCard(Step::Kind::Revealed, card);
        if (turned) co_yield wait(kTurnOverWait);
        co_yield ofCard(Step::Kind::FacedUp, card);
        co_yield wait(kShowTime);
        int to = computerTarget(t, card, level, rng);
        // A card that no seat takes goes onto the active seat's own pile, and the turn then passes
        // on.
        Move move = Move::place(card, to >= 0 ? to : t.active);
        apply(t, move, out);
        co_yield played(move, out, false);
        increment = to >= 0 ? 0 : 1;
    }
}

}  // namespace model
