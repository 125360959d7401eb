#pragma once
#include <array>
#include <vector>

#include "platform/random/random.h"
#include "table/model/table.h"

// The rules of the table as pure functions. Suits never matter; a card's rank is its value % 100.
namespace model {

// 6 for a deck of fewer than 37 cards, else 2.
inline int minimalRank(int deck) {
    return deck < 37 ? 6 : 2;
}
// The rank a seat's top card needs so that a card of `rank` may go onto it: one lower, and an ace
// under the lowest rank.
inline int requiredRank(int rank, int deck) {
    return rank > minimalRank(deck) ? rank - 1 : 14;
}
inline bool fits(int card, int top, int deck) {
    return top % 100 == requiredRank(card % 100, deck);
}
// The card values of a deck in their order before the shuffle.
std::vector<int> deckValues(int deck);

// The placement test: only the seat's own top card counts; an empty own pile accepts nothing.
inline bool accepts(const Table& table, int seat, int card) {
    int top = table.seats[seat].top();
    return top != 0 && fits(card, top, table.deck);
}
// Every seat but the active one that accepts the card, in seat order (the centre pile included).
std::vector<int> targets(const Table& table, int card);
// The same into `seats`, without allocating; returns their number.
inline int targets(const Table& table, int card, int (&seats)[kSeatCount]) {
    const int need = requiredRank(card % 100, table.deck);  // an empty pile's top, 0, never has it
    int count = 0;
    for (int k = 0; k < kSeatCount; ++k)
        if (k != table.active && table.seats[k].top() % 100 == need) seats[count++] = k;
    return count;
}
// The seats onto which the active seat could have placed its own top card and, with
// `checkSecondCard`, the card under it: in the order the message names them, the second card's
// seats from the highest seat down, then the top card's. A seat that accepts both is named twice.
// They replace what `seats` held (its storage is reused: the check allocates nothing once it has
// room for ten).
void missedPlacements(const Table& table, bool checkSecondCard, std::vector<int>& seats);
// A computer seat's choice among the card's targets, each equally likely; -1 when it has none,
// and then nothing is drawn from the generator.
int computerTarget(const Table& table, int card, platform::Rng& rng);
// The cards the active seat may pick up: its own top card, then the top card of the pile it draws
// from (the stock, once empty its reserve pile); 0 for an empty pile.
inline std::array<int, 2> pickableCards(const Table& table) {
    return {table.activeSeat().top(), topOf(table, drawPile(table))};
}
// The active seat may turn its own pile over onto its reserve: the stock and its reserve pile are
// empty and its own pile is not.
inline bool turnOverOffered(const Table& table) {
    const Seat& seat = table.activeSeat();
    return table.stock.empty() && seat.reserve.empty() && !seat.own.empty();
}
// Once the stock is empty, the first seat in seat order that takes part and holds no card; else -1.
int winner(const Table& table);
// The seat `increment` seats on: after seat 4 comes seat 1; the centre pile never has the turn.
int nextSeat(int seat, int increment);

}  // namespace model
