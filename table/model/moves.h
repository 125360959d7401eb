#pragma once
#include <vector>

#include "platform/random/random.h"
#include "table/model/table.h"

namespace model {

// What a seat does: put a card onto a seat's own pile, or ask to turn its own pile over.
struct Move {
    enum class Kind : uint8_t { Place, TurnOver };
    Kind kind = Kind::Place;
    int card = 0;  // Place: the active seat's own top card or the top card of the pile it draws from
    int to = 0;    // Place: the seat whose own pile receives it

    static Move place(int card, int to) { return {Kind::Place, card, to}; }
    static Move turnOver() { return {Kind::TurnOver, 0, 0}; }
    friend bool operator==(const Move&, const Move&) = default;
};

// One thing a move or the end of the deal caused, in the order it happened.
struct Event {
    enum class Kind : uint8_t {
        Opened,      // the stock's top card goes face up onto the centre pile
        Placed,      // a card goes onto another seat
        Kept,        // a drawn card goes onto the active seat's own pile
        PutBack,     // the own top card goes back onto the own pile
        Penalised,   // a missed placement is named and punished; `to` is the penalised seat's own pile
        Handed,      // a penalty card: from the giver's own pile onto the penalised seat's
        TurnedOver,  // a card of an own pile goes face down onto the reserve pile
    };
    Kind kind = Kind::Placed;
    int card = 0;  // none for Penalised
    Pile from;
    Pile to;
    int covered = 0;  // the card it now lies on, if any
    friend bool operator==(const Event&, const Event&) = default;
};

// Who moves after a move: the same seat at once, the same seat in a new turn step, or the next seat.
enum class Next : uint8_t { PlaysOn, SameSeat, NextSeat };

struct Outcome {
    Table table;
    std::vector<Event> events;
    std::vector<int> missed;  // the seats the missed-move message names, in its order; empty: no penalty
    Next next = Next::PlaysOn;
};

// A new game: the start seat is drawn, then the deck is shuffled into the stock; every pile is
// emptied, the wins are kept.
Table deal(Table table, platform::Rng& rng);
// The player seats that take part in a game of `players`: with fewer than four the lowest ones
// stay out.
bool seatPlays(int seat, int players);
void seatPlayers(Table& table, int players);
// The deal has landed: the seats of `players` take part, and the stock's top card goes face up
// onto the centre pile.
Outcome land(Table table, int players);
// The moves of the rules: the own top card or the top card of the draw pile onto a seat that
// accepts it or onto the own pile, and the turn-over request.
bool legal(const Table& table, const Move& move);
// Carries out a legal move of the active seat with its penalty: a drawn card placed elsewhere while
// the own top card fitted somewhere, or a drawn card kept while it or the card under it fitted; a
// turn-over request while the own top card fits somewhere. The request turns the own pile over
// only when the stock and the reserve pile are empty.
Outcome apply(Table table, const Move& move);
// The same on the table in place, with the events and the missed list in `outcome`, whose storage
// it reuses (its table is left alone): the turn loop's way, which allocates nothing per move.
void apply(Table& table, const Move& move, Outcome& outcome);
// The game is over: the seat wins (a count at the largest integer stays there).
Table declareWinner(Table table, int seat);

}  // namespace model
