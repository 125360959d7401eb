#pragma once
#include "table/model/moves.h"
#include "table/model/rules.h"

namespace model {

// The rest of a game played on the table at once, without the turn loop's waits and shows, in the
// turn loop's order of turns, moves and draws and through its phases: the simulation's way, and the strong
// computer's look ahead. `seats` decides and watches:
//   Move human(const Table&)                    the human seat's move, a legal one
//   int computer(const Table&, int card)        the seat a computer seat's card goes onto; -1: none
//   void passed(const Table&, int from)         the turn has left `from` for the active seat
//   bool played(const Table&, const Move&, const Outcome&, bool human)   false ends the play
// Returns the winner, not yet declared; -1 when `played` has ended the play first. `out` lends its
// storage to every move.
template <class Seats>
int playOut(Table& t, Seats& seats, Outcome& out, int increment = 0) {
    auto play = [&](const Move& move, bool human) {
        apply(t, move, out);
        return seats.played(t, move, out, human);
    };
    for (;;) {
        t.phase = Phase::NextTurn;
        if (int w = winner(t); w >= 0) return w;
        int from = t.active;
        t.active = nextSeat(t.active, increment);
        seats.passed(t, from);
        increment = 1;
        if (!t.activeSeat().present) continue;

        if (t.active == t.human) {
            t.phase = Phase::HumanPlays;
            for (;;) {
                if (!play(seats.human(t), true)) return -1;
                if (out.next != Next::PlaysOn) break;
                if (int w = winner(t); w >= 0) return w;
            }
            increment = out.next == Next::NextSeat ? 1 : 0;
            continue;
        }

        t.phase = Phase::ComputerPlays;
        if (int top = t.activeSeat().top()) {
            if (int to = seats.computer(t, top); to >= 0) {
                if (!play(Move::place(top, to), false)) return -1;
                increment = 0;
                continue;
            }
        }
        if (t.stock.empty() && t.activeSeat().reserve.empty() && !play(Move::turnOver(), false)) return -1;
        int card = topOf(t, drawPile(t));
        if (!card) continue;
        int to = seats.computer(t, card);
        if (!play(Move::place(card, to >= 0 ? to : t.active), false)) return -1;
        increment = to >= 0 ? 0 : 1;
    }
}

}  // namespace model
