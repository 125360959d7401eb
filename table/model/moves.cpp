/*
 * Carries the table from the deal through each move to the win and records what happened as
 * events. Moves must pass legal first, since apply checks nothing itself; place and turnOver then
 * change the piles, and penalise follows when the missed list is not empty. The top of an own pile
 * is its front, while the stock and the reserve are drawn from the back.
 */
#include "table/model/moves.h"

#include <algorithm>
#include <limits>

#include "table/model/rules.h"

namespace model {
namespace {

void putOnOwn(Table& table, int seat, int card) {
    table.seats[seat].own.push_front(card);
}

// Every other player seat hands its own top card to the penalised seat, the lowest seat first.
void penalise(Table& table, int drowsel, std::vector<Event>& events) {
    events.push_back({Event::Kind::Penalised, 0, Pile::own(drowsel), Pile::own(drowsel), 0});
    for (int k = 1; k < kSeatCount; ++k) {
        auto& own = table.seats[k].own;
        if (k == drowsel || own.empty()) continue;
        int card = own.front();
        own.pop_front();
        // Recorded before the card lands, so `covered` is the old top; the next giver's card then
        // covers this one.
        events.push_back(
            {Event::Kind::Handed, card, Pile::own(k), Pile::own(drowsel), table.seats[drowsel].top()});
        putOnOwn(table, drowsel, card);
    }
}

void place(Table& t, Outcome& out, const Move& move) {
    const int active = t.active;
    const bool drawn = move.card != t.activeSeat().top();
    // A drawn card placed elsewhere while the own top card fitted somewhere is a miss.
    if (drawn && move.to != active) missedPlacements(t, false, out.missed);
    // The move does not say where its card comes from: one that differs from the own top is taken
    // off the draw pile.
    const Pile from = drawn ? drawPile(t) : Pile::own(active);
    auto& source = cards(t, from);
    if (drawn)
        source.pop_back();
    else
        source.pop_front();
    // Built after the card has left its pile and before it lands, so a card put back covers the
    // one that lay under it.
    Event placed{Event::Kind::Placed, move.card, from, Pile::own(move.to), t.seats[move.to].top()};
    putOnOwn(t, move.to, move.card);
    if (move.to != active) {
        out.events.push_back(placed);
        if (!out.missed.empty()) penalise(t, active, out.events);
        out.next = Next::PlaysOn;
        return;
    }
    if (!drawn) {
        placed.kind = Event::Kind::PutBack;
        out.events.push_back(placed);
        out.next = Next::SameSeat;
        return;
    }
    placed.kind = Event::Kind::Kept;
    out.events.push_back(placed);
    // Checked only now, with the kept card already on top of the own pile; a card placed elsewhere
    // is checked before anything moves.
    missedPlacements(t, true, out.missed);
    if (!out.missed.empty()) penalise(t, active, out.events);
    out.next = Next::NextSeat;
}

void turnOver(Table& t, Outcome& out) {
    // The penalty comes first, so the cards handed over are turned with the rest of the pile.
    missedPlacements(t, false, out.missed);
    if (!out.missed.empty()) penalise(t, t.active, out.events);
    Seat& seat = t.activeSeat();
    if (t.stock.empty() && !seat.own.empty() && seat.reserve.empty()) {
        // Own cards 5, 9, 7 from the top give 5 on nothing, 9 on 5 and 7 on 9; 7 ends on top of
        // the reserve and is drawn first.
        int below = 0;
        for (int card : seat.own) {
            out.events.push_back(
                {Event::Kind::TurnedOver, card, Pile::own(t.active), Pile::reserve(t.active), below});
            below = card;
        }
        seat.reserve = seat.own;
        seat.own.clear();
    }
    out.next = Next::PlaysOn;
}

}  // namespace

Table deal(Table table, platform::Rng& rng) {
    // The seat is drawn before the shuffle; swapping them would change the game a given seed
    // deals.
    table.active = rng.range(1, kPlayerSeats + 1);
    auto values = deckValues(table.deck);
    table.stock.assign(values.begin(), values.end());
    platform::shuffleInPlace(table.stock.begin(), table.stock.end(), rng);
    for (Seat& seat : table.seats) {
        seat.own.clear();
        seat.reserve.clear();
        seat.orderSeen = true;
    }
    table.phase = Phase::Dealing;
    return table;
}

bool seatPlays(int seat, int players) {
    // With four player seats and two players, 4 - 2 = 2, so seats 3 and 4 play.
    return seat > kPlayerSeats - players;
}

void seatPlayers(Table& table, int players) {
    for (int k = 1; k < kSeatCount; ++k) table.seats[k].present = seatPlays(k, players);
}

Outcome land(Table table, int players) {
    Outcome out;
    out.table = std::move(table);
    Table& t = out.table;
    seatPlayers(t, players);
    if (!t.stock.empty()) {
        int card = t.stock.back();
        t.stock.pop_back();
        out.events.push_back(
            {Event::Kind::Opened, card, Pile::stock(), Pile::own(kCentre), t.seats[kCentre].top()});
        putOnOwn(t, kCentre, card);
    }
    return out;
}

bool legal(const Table& t, const Move& move) {
    if (move.kind == Move::Kind::TurnOver) return true;
    // Card 0 means no card and is refused before it can match the top of an empty pile.
    if (move.card == 0 || move.to < 0 || move.to >= kSeatCount) return false;
    bool playable = move.card == t.activeSeat().top() || move.card == topOf(t, drawPile(t));
    return playable && (move.to == t.active || accepts(t, move.to, move.card));
}

Outcome apply(Table table, const Move& move) {
    Outcome out;
    apply(table, move, out);
    out.table = std::move(table);
    return out;
}

void apply(Table& table, const Move& move, Outcome& out) {
    out.events.clear();
    // A list left from the last move would bring a penalty for this one.
    out.missed.clear();
    if (move.kind == Move::Kind::TurnOver)
        turnOver(table, out);
    else
        place(table, out, move);
}

Table declareWinner(Table table, int seat) {
    int& wins = table.seats[seat].wins;
    if (wins < std::numeric_limits<int>::max()) ++wins;
    table.phase = Phase::Over;
    return table;
}

}  // namespace model
